#include "os/SingleInstance.h"
#include "support/LocalState.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLocalSocket>
#include <QProcess>

#include <gtest/gtest.h>

namespace zelto::os {
namespace {

// Every test gets its own folders: the lock files and sockets live in its temporary folder.
class SingleInstanceTest : public ::testing::Test {
protected:
    static bool WaitFor(const bool &flag)
    {
        QElapsedTimer waited;
        waited.start();
        while (!flag && waited.elapsed() < 5000)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        return flag;
    }

    testing::ScopedLocalState state;
};

TEST_F(SingleInstanceTest, SecondInstanceOfATitleAsksTheFirstToRaise)
{
    SingleInstance first(QStringLiteral(u"_Zelto_LOGIN_龙之谷"));
    ASSERT_TRUE(first.Claim());
    first.Listen();
    bool raised = false;
    QObject::connect(&first, &SingleInstance::RaiseRequested, [&raised] { raised = true; });

    SingleInstance second(QStringLiteral(u"_Zelto_LOGIN_龙之谷"));
    EXPECT_FALSE(second.Claim());
    second.AskRunningInstanceToRaise();
    EXPECT_TRUE(WaitFor(raised));

    SingleInstance otherTitle(QStringLiteral("_Zelto_LOGIN_Other"));
    EXPECT_TRUE(otherTitle.Claim());
}

TEST_F(SingleInstanceTest, LockOfADeadProcessAndItsSocketAreTakenOver)
{
    const QString name = QStringLiteral("_Zelto_LOGIN_Crashed");
    const QString server = SingleInstance::ServerNameFor(name);
    QDir().mkpath(state.TemporaryFolder());
    QFile lock(state.TemporaryFolder() + server + QStringLiteral(".lock"));
    ASSERT_TRUE(lock.open(QIODevice::WriteOnly));
    lock.write("999999999\nzelto-launcher\n\n"); // no such process
    lock.close();
    QFile staleSocket(state.TemporaryFolder() + server);
    ASSERT_TRUE(staleSocket.open(QIODevice::WriteOnly));
    staleSocket.close();

    SingleInstance instance(name);
    ASSERT_TRUE(instance.Claim());
    instance.Listen();
    QLocalSocket client;
    client.connectToServer(staleSocket.fileName());
    EXPECT_TRUE(client.waitForConnected(1000));
}

// The lock belongs to the process holding it: while another process (here flock(1)) holds it
// the name is taken, and once that process is killed it is free, with no stale file to judge.
TEST_F(SingleInstanceTest, TheLockIsHeldExactlyAsLongAsItsProcessLives)
{
    const QString name = QStringLiteral("_Zelto_LOGIN_Killed");
    QDir().mkpath(state.TemporaryFolder());
    const QString lockPath = state.TemporaryFolder() + SingleInstance::ServerNameFor(name) + QStringLiteral(".lock");
    QProcess holder;
    holder.start(QStringLiteral("flock"), { QStringLiteral("--exclusive"), QStringLiteral("--close"), lockPath,
                                              QStringLiteral("--command"), QStringLiteral("echo held; sleep 30") });
    ASSERT_TRUE(holder.waitForReadyRead(5000));

    SingleInstance blocked(name);
    EXPECT_FALSE(blocked.Claim());
    holder.kill();
    ASSERT_TRUE(holder.waitForFinished(5000));
    SingleInstance instance(name);
    EXPECT_TRUE(instance.Claim());
}

// A launcher that ends takes its lock file away; the next one makes it anew.
TEST_F(SingleInstanceTest, AnEndedInstanceLeavesNoLockFileAndItsNameIsFree)
{
    const QString name = QStringLiteral("_Zelto_LOGIN_Ended");
    {
        SingleInstance first(name);
        ASSERT_TRUE(first.Claim());
    }
    EXPECT_TRUE(QDir(state.TemporaryFolder()).entryList(QDir::Files | QDir::Hidden | QDir::System).isEmpty());
    SingleInstance second(name);
    EXPECT_TRUE(second.Claim());
    SingleInstance third(name);
    EXPECT_FALSE(third.Claim());
}

// Another user's launcher of the same title is no second instance of this user's: each user
// has a lock of their own, in their own folder, whatever temporary folder they share.
TEST_F(SingleInstanceTest, EveryUserOfTheMachineRunsTheirOwnInstance)
{
    const QString name = QStringLiteral(u"_Zelto_LOGIN_龙之谷");
    state.SetEnvironment("XDG_CACHE_HOME", QFile::encodeName(state.Path() + QStringLiteral("/first-user")));
    SingleInstance first(name);
    ASSERT_TRUE(first.Claim());
    state.SetEnvironment("XDG_CACHE_HOME", QFile::encodeName(state.Path() + QStringLiteral("/second-user")));
    SingleInstance second(name);
    EXPECT_TRUE(second.Claim());
}

TEST_F(SingleInstanceTest, LongOrPathLikeTitlesGetUsableNames)
{
    EXPECT_EQ(SingleInstance::ServerNameFor(QStringLiteral("_Zelto_LOGIN_a/b")), QStringLiteral("_Zelto_LOGIN_a_b"));
    const QString longName = QStringLiteral("_Zelto_LOGIN_") + QString(100, QChar(u'长'));
    const QString server = SingleInstance::ServerNameFor(longName);
    EXPECT_LT(server.toUtf8().size(), 60);
    EXPECT_NE(server, SingleInstance::ServerNameFor(longName + QStringLiteral("2")));
    SingleInstance instance(longName);
    EXPECT_TRUE(instance.Claim());
}

} // namespace
} // namespace zelto::os
