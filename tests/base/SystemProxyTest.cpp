/*
 * Table-driven tests for choosing a request's proxy from environment variables, which are read
 * through an injected lookup so that no real environment is involved. Each case gives a request
 * address and a variable map, then expects either no answer (the desktop decides), a direct
 * connection, or a proxy with a type, host and port. Separate tests check that credentials in the
 * proxy URL are decoded and that the factory sends plain socket queries direct.
 */
#include "base/SystemProxy.h"

#include <gtest/gtest.h>

#include <map>

namespace zelto {
namespace {

struct TProxyCase {
    const char *name;
    const char *address;
    std::map<QByteArray, QByteArray> environment;
    QNetworkProxy::ProxyType type; // DefaultProxy: the environment names none (the desktop decides)
    // Left empty and zero for cases that expect no proxy or a direct connection, because those
    // fields are not checked.
    const char *host = "";
    quint16 port = 0;
};

// Lets gtest print a failing case by its name instead of by its raw bytes.
void PrintTo(const TProxyCase &c, std::ostream *out) { *out << c.name; }

class EnvironmentProxy : public ::testing::TestWithParam<TProxyCase> {};

TEST_P(EnvironmentProxy, IsTheOneThePlayersVariablesName)
{
    const TProxyCase &c = GetParam();
    // A variable missing from the map comes back as an empty QByteArray, the same as a variable
    // set to nothing.
    const TVariableLookup lookup = [&c](const char *name) {
        const auto found = c.environment.find(name);
        return found == c.environment.end() ? QByteArray() : found->second;
    };
    const std::optional<QNetworkProxy> proxy = EnvironmentProxyFor(QUrl(QString::fromLatin1(c.address)), lookup);
    // DefaultProxy in the table means the result must be an empty optional.
    if (c.type == QNetworkProxy::DefaultProxy) {
        EXPECT_FALSE(proxy.has_value());
        return;
    }
    ASSERT_TRUE(proxy.has_value());
    EXPECT_EQ(proxy->type(), c.type);
    EXPECT_EQ(proxy->hostName(), QString::fromLatin1(c.host));
    EXPECT_EQ(proxy->port(), c.port);
}

constexpr auto kHttp = QNetworkProxy::HttpProxy;
constexpr auto kDirect = QNetworkProxy::NoProxy;
constexpr auto kNone = QNetworkProxy::DefaultProxy;

INSTANTIATE_TEST_SUITE_P(Cases, EnvironmentProxy,
    ::testing::Values(
        TProxyCase { "http_proxy", "http://a.example/x", { { "http_proxy", "http://p:3128" } }, kHttp, "p", 3128 },
        TProxyCase { "HTTP_PROXY", "http://a.example/x", { { "HTTP_PROXY", "http://P:3128" } }, kHttp, "p", 3128 },
        TProxyCase { "lower_case_first", "http://a.example/x",
            { { "http_proxy", "http://lower:1" }, { "HTTP_PROXY", "http://upper:2" } }, kHttp, "lower", 1 },
        TProxyCase { "no_scheme", "http://a.example/x", { { "http_proxy", "p:8080" } }, kHttp, "p", 8080 },
        TProxyCase { "no_port", "http://a.example/x", { { "http_proxy", "http://p" } }, kHttp, "p", 80 },
        TProxyCase { "socks", "http://a.example/x", { { "http_proxy", "socks5://s" } }, QNetworkProxy::Socks5Proxy, "s", 1080 },
        TProxyCase { "https_proxy", "https://a.example/x",
            { { "http_proxy", "http://plain:1" }, { "HTTPS_PROXY", "http://secure:2" } }, kHttp, "secure", 2 },
        TProxyCase { "https_falls_back_to_http_proxy", "https://a.example/x", { { "http_proxy", "http://plain:1" } },
            kHttp, "plain", 1 },
        TProxyCase { "http_takes_no_https_proxy", "http://a.example/x", { { "https_proxy", "http://secure:2" } }, kNone },
        TProxyCase { "empty", "http://a.example/x", { { "http_proxy", "  " } }, kNone },
        TProxyCase { "unusable", "http://a.example/x", { { "http_proxy", "https://tls-proxy:443" } }, kNone },
        TProxyCase { "nothing_set", "http://a.example/x", {}, kNone },
        TProxyCase { "no_proxy_host", "http://a.example/x",
            { { "http_proxy", "http://p:1" }, { "no_proxy", "b.example, a.example" } }, kDirect },
        TProxyCase { "NO_PROXY_domain", "http://www.a.example/x",
            { { "http_proxy", "http://p:1" }, { "NO_PROXY", ".a.example" } }, kDirect },
        TProxyCase { "no_proxy_domain_without_dot", "http://www.a.example/x",
            { { "http_proxy", "http://p:1" }, { "no_proxy", "A.example" } }, kDirect },
        TProxyCase { "no_proxy_names_another_domain", "http://notbad.example/x",
            { { "http_proxy", "http://p:1" }, { "no_proxy", "bad.example" } }, kHttp, "p", 1 },
        TProxyCase { "no_proxy_star", "http://a.example/x", { { "http_proxy", "http://p:1" }, { "no_proxy", "*" } }, kDirect },
        TProxyCase { "no_proxy_address", "http://127.0.0.1:8080/x",
            { { "http_proxy", "http://p:1" }, { "no_proxy", "localhost,127.0.0.1" } }, kDirect },
        TProxyCase { "no_proxy_port", "http://a.example:8080/x",
            { { "http_proxy", "http://p:1" }, { "no_proxy", "a.example:8080" } }, kDirect },
        TProxyCase { "no_proxy_other_port", "http://a.example/x",
            { { "http_proxy", "http://p:1" }, { "no_proxy", "a.example:8080" } }, kHttp, "p", 1 }),
    [](const ::testing::TestParamInfo<TProxyCase> &info) { return std::string(info.param.name); });

TEST(EnvironmentProxy, CarriesTheProxysCredentials)
{
    const std::optional<QNetworkProxy> proxy = EnvironmentProxyFor(QUrl(QStringLiteral("http://a.example/")),
        [](const char *name) { return QByteArray(name) == "http_proxy" ? QByteArray("http://me:p%40ss@p:3128") : QByteArray(); });
    ASSERT_TRUE(proxy.has_value());
    EXPECT_EQ(proxy->user(), QStringLiteral("me"));
    EXPECT_EQ(proxy->password(), QStringLiteral("p@ss"));
}

// Only the launcher's HTTP requests take a proxy: a socket (the login gate's) is direct.
TEST(SystemProxyFactory, SocketsGoDirect)
{
    TSystemProxyFactory factory;
    // A query built from a host and port, with no URL, is how a raw socket's connection is asked
    // about.
    const QList<QNetworkProxy> proxies = factory.queryProxy(QNetworkProxyQuery(QStringLiteral("127.0.0.1"), 7000));
    ASSERT_EQ(proxies.size(), 1);
    EXPECT_EQ(proxies.first().type(), QNetworkProxy::NoProxy);
}

} // namespace
} // namespace zelto
