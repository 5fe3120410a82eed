#include "os/SingleInstance.h"

#include "os/TemporaryFolder.h"

#include <QCryptographicHash>
#include <QElapsedTimer>
#include <QFile>
#include <QLocalSocket>
#include <QThread>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace zelto::os {
namespace {

constexpr int kConnectTimeoutMs = 1000;
constexpr int kListenRetryMs = 50;
constexpr mode_t kOwnerReadWrite = 0600;
constexpr int kLockAttempts = 5;
const QByteArray kRaiseRequest = "raise\n";

// A Unix socket path holds at most 107 bytes; the temporary folder takes part of that (a
// home folder so long that the rest does not fit leaves the launcher unable to be raised,
// never unable to run: the lock decides alone).
constexpr int kLongestPlainName = 60;

} // namespace

SingleInstance::SingleInstance(const QString &instanceName, QObject *parent)
    : QObject(parent)
    , m_serverPath(TemporaryFolder() + ServerNameFor(instanceName))
{
}

// The lock file goes while it is still locked: a launcher that opened it a moment before finds
// it gone once it holds the lock, and tries anew (LockedFile).
SingleInstance::~SingleInstance()
{
    if (m_lockFile < 0)
        return;
    unlink(QFile::encodeName(LockPath()).constData());
    close(m_lockFile);
}

QString SingleInstance::LockPath() const { return m_serverPath + QStringLiteral(".lock"); }

QString SingleInstance::ServerNameFor(const QString &instanceName)
{
    QString name = instanceName;
    name.replace(QLatin1Char('/'), QLatin1Char('_')).replace(QLatin1Char('\\'), QLatin1Char('_'));
    if (name.toUtf8().size() <= kLongestPlainName)
        return name;
    const QByteArray digest = QCryptographicHash::hash(instanceName.toUtf8(), QCryptographicHash::Sha1);
    return QStringLiteral("_Zelto_LOGIN_") + QString::fromLatin1(digest.toHex());
}

// The lock file, open and locked, or -1 when another process holds it (or it cannot be made).
int SingleInstance::LockedFile() const
{
    const QByteArray path = QFile::encodeName(LockPath());
    for (int attempt = 0; attempt < kLockAttempts; ++attempt) {
        const int file = open(path.constData(), O_RDWR | O_CREAT | O_CLOEXEC, kOwnerReadWrite);
        if (file < 0)
            return -1;
        if (flock(file, LOCK_EX | LOCK_NB) != 0) {
            close(file);
            return -1;
        }
        struct stat locked {}, named {};
        if (fstat(file, &locked) == 0 && stat(path.constData(), &named) == 0 && locked.st_dev == named.st_dev
            && locked.st_ino == named.st_ino)
            return file;
        close(file); // the holder removed it as it ended
    }
    return -1;
}

bool SingleInstance::Claim()
{
    if (m_lockFile >= 0)
        return true;
    m_lockFile = LockedFile();
    return m_lockFile >= 0;
}

void SingleInstance::Listen()
{
    if (m_lockFile < 0 || m_server)
        return;
    QLocalServer::removeServer(m_serverPath); // a socket left by a crashed owner
    m_server = std::make_unique<QLocalServer>();
    m_server->setSocketOptions(QLocalServer::UserAccessOption);
    connect(m_server.get(), &QLocalServer::newConnection, this, &SingleInstance::OnNewConnection);
    m_server->listen(m_serverPath);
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
