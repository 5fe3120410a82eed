#include "support/ForwardingProxy.h"

#include <QSemaphore>
#include <QTcpServer>
#include <QTcpSocket>
#include <QUrl>

namespace zelto::testing {
namespace {

constexpr int kLongestHead = 64 * 1024;

// Hop-by-hop headers the proxy answers for itself; the server is asked to close after its answer.
bool IsHopByHop(const QByteArray &line)
{
    const QByteArray name = line.left(line.indexOf(':')).trimmed().toLower();
    return name == "connection" || name == "proxy-connection" || name == "keep-alive" || name == "proxy-authorization";
}

// One client connection: its request head is read, then the bytes flow both ways between the
// client and the server it named until either side closes.
class TProxyConnection final : public QObject {
public:
    TProxyConnection(QTcpSocket *client, TForwardingProxy &proxy, QObject *parent)
        : QObject(parent)
        , FClient(client)
        , FProxy(proxy)
    {
        FClient->setParent(this);
        FServer.setParent(this);
        connect(FClient, &QTcpSocket::readyRead, this, &TProxyConnection::FromClient);
        connect(FClient, &QTcpSocket::disconnected, this, [this] { FServer.disconnectFromHost(); Finish(); });
        connect(&FServer, &QTcpSocket::connected, this, &TProxyConnection::ServerConnected);
        connect(&FServer, &QTcpSocket::readyRead, this, [this] { FClient->write(FServer.readAll()); });
        connect(&FServer, &QTcpSocket::disconnected, this, [this] {
            FClient->write(FServer.readAll());
            FClient->disconnectFromHost();
            Finish();
        });
        connect(&FServer, &QTcpSocket::errorOccurred, this, [this](QAbstractSocket::SocketError) {
            if (FServer.state() == QAbstractSocket::ConnectedState)
                return;
            FClient->write("HTTP/1.1 502 Bad Gateway\r\nContent-Length: 0\r\nConnection: close\r\n\r\n");
            FClient->disconnectFromHost();
            Finish();
        });
    }

private:
    void FromClient()
    {
        if (FHeadRead) {
            if (FServer.state() == QAbstractSocket::ConnectedState)
                FServer.write(FClient->readAll());
            else
                FPending += FClient->readAll();
            return;
        }
        FPending += FClient->readAll();
        const qsizetype end = FPending.indexOf("\r\n\r\n");
        if (end < 0) {
            if (FPending.size() > kLongestHead)
                FClient->abort();
            return;
        }
        FHeadRead = true;
        const QList<QByteArray> lines = FPending.left(end).split('\n');
        FPending.remove(0, end + 4);
        const QList<QByteArray> requestLine = lines.first().trimmed().split(' ');
        if (requestLine.size() != 3)
            return FClient->abort();
        const QByteArray method = requestLine[0];
        const QByteArray target = requestLine[1];
        FProxy.Note(QString::fromLatin1(method + ' ' + target));
        if (method == "CONNECT") {
            FTunnel = true;
            const qsizetype colon = target.lastIndexOf(':');
            FServer.connectToHost(QString::fromLatin1(target.left(colon)), target.mid(colon + 1).toUShort());
            return;
        }
        const QUrl url = QUrl::fromEncoded(target);
        QByteArray head = method + ' ' + url.toEncoded(QUrl::RemoveScheme | QUrl::RemoveAuthority) + ' '
            + requestLine[2] + "\r\n";
        for (qsizetype i = 1; i < lines.size(); ++i) {
            const QByteArray line = lines[i].trimmed();
            if (!line.isEmpty() && !IsHopByHop(line))
                head += line + "\r\n";
        }
        FPending.prepend(head + "Connection: close\r\n\r\n");
        FServer.connectToHost(url.host(), quint16(url.port(80)));
    }

    void ServerConnected()
    {
        if (FTunnel)
            FClient->write("HTTP/1.1 200 Connection established\r\n\r\n");
        FServer.write(FPending);
        FPending.clear();
    }

    void Finish()
    {
        if (FClient->state() == QAbstractSocket::UnconnectedState && FServer.state() == QAbstractSocket::UnconnectedState)
            deleteLater();
    }

    QTcpSocket *FClient;
    QTcpSocket FServer;
    TForwardingProxy &FProxy;
    QByteArray FPending;
    bool FHeadRead = false;
    bool FTunnel = false;
};

} // namespace

class TForwardingProxy::TThread final : public QThread {
public:
    explicit TThread(TForwardingProxy &proxy) : FProxy(proxy) {}

    quint16 Port() const { return FPort; }

    void StartListening()
    {
        start();
        FListening.acquire();
    }

protected:
    void run() override
    {
        QTcpServer server;
        server.listen(QHostAddress::LocalHost);
        FPort = server.serverPort();
        QObject::connect(&server, &QTcpServer::newConnection, &server, [this, &server] {
            while (QTcpSocket *client = server.nextPendingConnection())
                new TProxyConnection(client, FProxy, &server); // ends with the thread at the latest
        });
        FListening.release();
        exec();
    }

private:
    TForwardingProxy &FProxy;
    QSemaphore FListening;
    quint16 FPort = 0;
};

TForwardingProxy::TForwardingProxy()
    : FThread(std::make_unique<TThread>(*this))
{
    FThread->StartListening();
}

TForwardingProxy::~TForwardingProxy()
{
    FThread->quit();
    FThread->wait();
}

QString TForwardingProxy::Url() const { return QStringLiteral("http://127.0.0.1:%1").arg(FThread->Port()); }

QStringList TForwardingProxy::Forwarded() const
{
    QMutexLocker lock(&FMutex);
    return FForwarded;
}

QStringList TForwardingProxy::ForwardedTo(quint16 port) const
{
    const QString hostAndPort = QStringLiteral("127.0.0.1:%1").arg(port);
    QStringList found;
    for (const QString &request : Forwarded()) {
        const QString target = request.section(QLatin1Char(' '), 1);
        if (target == hostAndPort || target.startsWith(QStringLiteral("http://") + hostAndPort + QLatin1Char('/')))
            found << request;
    }
    return found;
}

void TForwardingProxy::Note(const QString &request)
{
    QMutexLocker lock(&FMutex);
    FForwarded << request;
}

} // namespace zelto::testing
