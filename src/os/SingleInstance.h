#pragma once

#include <QLocalServer>
#include <QObject>
#include <QString>

#include <memory>

// One launcher per title and user: a lock file plus a local server, both named after the
// instance name, in the user's own temporary folder (os/TemporaryFolder.h), so that another
// user's launcher is no second instance. The first instance holds the lock and listens; a
// later one finds the lock held (or the server answering), asks the first to come to the
// front and ends. The lock is taken at the test itself, so that launchers started together
// (a double click) cannot both pass it. It is a lock the system holds for the process
// (flock), so a crashed owner leaves none behind: its file is simply taken over, and its stale
// socket removed.
namespace zelto::os {

class SingleInstance final : public QObject {
    Q_OBJECT
public:
    explicit SingleInstance(const QString &instanceName, QObject *parent = nullptr);
    ~SingleInstance() override;

    // Takes the name for this process: false when another live process holds it.
    bool Claim();
    // Once the name is claimed, listens for raise requests (where it cannot, the window just
    // cannot be raised from outside); again, or without the name, nothing.
    void Listen();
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
    QString LockPath() const;
    int LockedFile() const;

    QString m_serverPath;
    int m_lockFile = -1; // open, and locked, while this process holds the name
    std::unique_ptr<QLocalServer> m_server;
};

} // namespace zelto::os
