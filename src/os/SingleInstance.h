#pragma once

#include <QLocalServer>
#include <QLockFile>
#include <QObject>
#include <QString>

#include <memory>

// One launcher per title and user: a lock file plus a local server, both named after the
// instance name, in the user's own temporary folder (os/TemporaryFolder.h), so that another
// user's launcher is no second instance. The first instance holds the lock and listens; a
// later one finds the lock held (or the server answering), asks the first to come to the
// front and ends. The lock is taken at the test itself, so that launchers started together
// (a double click) cannot both pass it. A lock left by a crashed process is taken over, and
// its stale socket removed.
namespace zelto::os {

class SingleInstance final : public QObject {
    Q_OBJECT
public:
    explicit SingleInstance(const QString &instanceName, QObject *parent = nullptr);
    ~SingleInstance() override;

    // Takes the name for this process: false when another live process holds it. Then listens
    // for raise requests (where it cannot, the window just cannot be raised from outside).
    bool Claim();
    // Asks the process holding the name to raise its window. Best effort: it may have taken
    // the name a moment ago and not listen yet, so it is given a moment.
    void AskRunningInstanceToRaise();

    // The local server's name for an instance name: the name itself where the system can
    // hold it, otherwise a digest of it. The server is that name in the temporary folder.
    static QString ServerNameFor(const QString &instanceName);

signals:
    void RaiseRequested();

private:
    void OnNewConnection();

    QString m_serverPath;
    QLockFile m_lock;
    std::unique_ptr<QLocalServer> m_server;
};

} // namespace zelto::os
