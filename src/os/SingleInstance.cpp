#include "os/SingleInstance.h"

#include "os/TemporaryFolder.h"

#include <QCryptographicHash>
#include <QElapsedTimer>
#include <QLocalSocket>
#include <QThread>

namespace zelto::os {
namespace {

constexpr int kConnectTimeoutMs = 1000;
constexpr int kListenRetryMs = 50;
constexpr int kLockTakeOverAfterMs = 0; // only a dead owner gives up the lock
const QByteArray kRaiseRequest = "raise\n";

// A Unix socket path holds at most 107 bytes; the temporary folder takes part of that (a
// home folder so long that the rest does not fit leaves the launcher unable to be raised,
// never unable to run: the lock decides alone).
constexpr int kLongestPlainName = 60;

} // namespace

SingleInstance::SingleInstance(const QString &instanceName, QObject *parent)
    : QObject(parent)
    , m_serverPath(TemporaryFolder() + ServerNameFor(instanceName))
    , m_lock(m_serverPath + QStringLiteral(".lock"))
{
    m_lock.setStaleLockTime(kLockTakeOverAfterMs);
}

SingleInstance::~SingleInstance() = default;

QString SingleInstance::ServerNameFor(const QString &instanceName)
{
    QString name = instanceName;
    name.replace(QLatin1Char('/'), QLatin1Char('_')).replace(QLatin1Char('\\'), QLatin1Char('_'));
    if (name.toUtf8().size() <= kLongestPlainName)
        return name;
    const QByteArray digest = QCryptographicHash::hash(instanceName.toUtf8(), QCryptographicHash::Sha1);
    return QStringLiteral("_Zelto_LOGIN_") + QString::fromLatin1(digest.toHex());
}

bool SingleInstance::Claim()
{
    if (!m_lock.tryLock(0))
        return false;
    QLocalServer::removeServer(m_serverPath); // a socket left by a crashed owner
    m_server = std::make_unique<QLocalServer>();
    m_server->setSocketOptions(QLocalServer::UserAccessOption);
    connect(m_server.get(), &QLocalServer::newConnection, this, &SingleInstance::OnNewConnection);
    m_server->listen(m_serverPath);
    return true;
}

void SingleInstance::AskRunningInstanceToRaise()
{
    QElapsedTimer waited;
    waited.start();
    do {
        QLocalSocket socket;
        socket.connectToServer(m_serverPath);
        if (socket.waitForConnected(kConnectTimeoutMs)) {
            socket.write(kRaiseRequest);
            socket.waitForBytesWritten(kConnectTimeoutMs);
            socket.disconnectFromServer();
            return;
        }
        QThread::msleep(kListenRetryMs);
    } while (waited.elapsed() < kConnectTimeoutMs);
}

void SingleInstance::OnNewConnection()
{
    while (QLocalSocket *socket = m_server->nextPendingConnection()) {
        connect(socket, &QLocalSocket::readyRead, this, [this, socket] {
            if (socket->readAll().contains(kRaiseRequest.trimmed()))
                emit RaiseRequested();
            socket->disconnectFromServer();
        });
        connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
    }
}

} // namespace zelto::os
