#pragma once

#include <QMutex>
#include <QString>
#include <QStringList>
#include <QThread>

#include <memory>

// A small HTTP proxy on loopback, as players behind one have: it forwards requests in
// absolute form ("GET http://host:port/path") to their server and tunnels CONNECT requests
// (HTTPS), in a thread of its own so that a launcher in this process or another one can use
// it. It notes every request it forwarded.
namespace zelto::testing {

class TForwardingProxy {
public:
    TForwardingProxy();
    ~TForwardingProxy();
    TForwardingProxy(const TForwardingProxy &) = delete;
    TForwardingProxy &operator=(const TForwardingProxy &) = delete;

    // "http://127.0.0.1:PORT", as proxy variables name it.
    QString Url() const;
    // What it forwarded, in order: "GET http://127.0.0.1:8080/a", "CONNECT 127.0.0.1:8443".
    QStringList Forwarded() const;
    // The requests of `Forwarded()` that went to this host and port (either form).
    QStringList ForwardedTo(quint16 port) const;

    // For the connections: notes a request.
    void Note(const QString &request);

private:
    class TThread;

    std::unique_ptr<TThread> FThread;
    mutable QMutex FMutex;
    QStringList FForwarded;
};

} // namespace zelto::testing
