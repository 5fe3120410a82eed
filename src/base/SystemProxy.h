#pragma once

#include <QByteArray>
#include <QList>
#include <QNetworkProxy>
#include <QNetworkProxyFactory>
#include <QUrl>

#include <functional>
#include <optional>

// The proxy settings players expect on Linux, for the launcher's HTTP requests (catalogue,
// account platform, update sources, client packages): the variables http_proxy, https_proxy
// and no_proxy, in either letter case (lower case first), and where they name nothing for an
// address, the desktop's own settings as Qt reads them. The login gate's session is no HTTP
// request: it stays direct.
namespace zelto {

// Reads an environment variable (tests give their own environment).
using TVariableLookup = std::function<QByteArray(const char *name)>;

// The proxy the environment names for an address: an https address takes https_proxy, else
// http_proxy (as Qt and libproxy do), an http address http_proxy. No proxy when no_proxy
// names the host ("*", a host, or a domain with or without a leading "." for its hosts too,
// each with an optional ":port"). Nothing when the environment names no usable proxy for it.
std::optional<QNetworkProxy> EnvironmentProxyFor(const QUrl &address, const TVariableLookup &variable);

// The proxies of the launcher's requests: the environment's, then the desktop's.
class TSystemProxyFactory final : public QNetworkProxyFactory {
public:
    QList<QNetworkProxy> queryProxy(const QNetworkProxyQuery &query) override;
};

} // namespace zelto
