#include "base/SystemProxy.h"

namespace zelto {
namespace {

constexpr int kSocksPort = 1080;

// The variable in lower case, else in upper case; empty counts as unset.
QByteArray Variable(const TVariableLookup &variable, const char *lowerName)
{
    const QByteArray lower = variable(lowerName).trimmed();
    return lower.isEmpty() ? variable(QByteArray(lowerName).toUpper().constData()).trimmed() : lower;
}

bool Exempted(const QUrl &address, const QByteArray &noProxy)
{
    const QString host = address.host().toLower();
    for (const QByteArray &part : noProxy.split(',')) {
        QString entry = QString::fromUtf8(part.trimmed()).toLower();
        if (entry == QLatin1String("*"))
            return true;
        // "host:port" names the host on that port only (an IPv6 address has colons of its own).
        if (entry.count(QLatin1Char(':')) == 1) {
            const qsizetype colon = entry.indexOf(QLatin1Char(':'));
            if (entry.mid(colon + 1).toInt() != address.port(address.scheme() == QLatin1String("https") ? 443 : 80))
                continue;
            entry.truncate(colon);
        }
        if (entry.startsWith(QLatin1String("*.")))
            entry.remove(0, 1);
        if (entry.startsWith(QLatin1Char('.')))
            entry.remove(0, 1);
        if (!entry.isEmpty() && (host == entry || host.endsWith(QLatin1Char('.') + entry)))
            return true;
    }
    return false;
}

// "http://user:password@host:port", "socks5://host" or "host:port"; nothing when unusable.
std::optional<QNetworkProxy> ProxyOf(const QByteArray &value)
{
    const QUrl url = QUrl::fromUserInput(QString::fromUtf8(value.contains("://") ? value : "http://" + value));
    const QString scheme = url.scheme().toLower();
    QNetworkProxy proxy;
    if (scheme == QLatin1String("http"))
        proxy = QNetworkProxy(QNetworkProxy::HttpProxy, url.host(), quint16(url.port(80)));
    else if (scheme == QLatin1String("socks5") || scheme == QLatin1String("socks5h"))
        proxy = QNetworkProxy(QNetworkProxy::Socks5Proxy, url.host(), quint16(url.port(kSocksPort)));
    else
        return std::nullopt; // a proxy spoken to over TLS, or another kind: not one Qt speaks
    if (url.host().isEmpty())
        return std::nullopt;
    proxy.setUser(url.userName(QUrl::FullyDecoded));
    proxy.setPassword(url.password(QUrl::FullyDecoded));
    return proxy;
}

} // namespace

std::optional<QNetworkProxy> EnvironmentProxyFor(const QUrl &address, const TVariableLookup &variable)
{
    if (Exempted(address, Variable(variable, "no_proxy")))
        return QNetworkProxy(QNetworkProxy::NoProxy);
    QByteArray value;
    if (address.scheme() == QLatin1String("https"))
        value = Variable(variable, "https_proxy");
    if (value.isEmpty())
        value = Variable(variable, "http_proxy");
    return value.isEmpty() ? std::nullopt : ProxyOf(value);
}

QList<QNetworkProxy> TSystemProxyFactory::queryProxy(const QNetworkProxyQuery &query)
{
    if (query.queryType() != QNetworkProxyQuery::UrlRequest)
        return { QNetworkProxy(QNetworkProxy::NoProxy) };
    const TVariableLookup environment = [](const char *name) { return qgetenv(name); };
    if (const std::optional<QNetworkProxy> proxy = EnvironmentProxyFor(query.url(), environment))
        return { *proxy };
    return systemProxyForQuery(query);
}

} // namespace zelto
