// Starting a program and waiting until it runs under its own name, as Wine's loader turns
// into the Windows program it loads.
#include "os/Processes.h"

#include "support/PackedLauncherFixture.h"
#include "support/QtPrinters.h"

#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QtEndian>

#include <gtest/gtest.h>

#include <cerrno>
#include <csignal>
#include <sys/wait.h>

namespace zelto::os {
namespace {

// Upper bound for a start in these tests; only the 200 ms case passes a smaller one, to reach the
// timeout.
constexpr int kDeadlineMs = 20000;

// Only the two bytes at offset 260 change, written little-endian, so the cases differ in the
// machine value alone.
QByteArray PeImage(quint16 machine)
{
    QByteArray image = testing::MakePe32Image();
    qToLittleEndian<quint16>(machine, image.data() + 256 + 4);
    return image;
}

TEST(WindowsImages, BitsComeFromTheMachine)
{
    QTemporaryDir folder;
    // ARM64, a non-PE image, an image cut at 258 bytes (before offset 260, where the machine value
    // sits) and, below, a missing file all give 0. So 0 covers every file whose bits are not read
    // as 32 or 64.
    const struct {
        const char *name;
        QByteArray bytes;
        int bits;
    } cases[] = {
        { "x86", PeImage(0x014C), 32 },
        { "x86-64", PeImage(0x8664), 64 },
        { "ARM64", PeImage(0xAA64), 0 },
        { "ELF", testing::MakeElfImage(), 0 },
        { "cut after the signature", PeImage(0x014C).left(258), 0 },
    };
    for (const auto &c : cases) {
        const QString path = folder.filePath(QLatin1String(c.name));
        testing::WriteFile(path, c.bytes);
        EXPECT_EQ(WindowsImageBits(path), c.bits) << c.name;
    }
    EXPECT_EQ(WindowsImageBits(folder.filePath(QStringLiteral("missing"))), 0);
}

class RunningProgram : public ::testing::Test {
protected:
    // Each recorded process is killed and then reaped with waitpid, so a timed-out start leaves
    // neither a running sleep nor a zombie behind.
    ~RunningProgram() override
    {
        for (const qint64 processId : m_started) {
            ::kill(pid_t(processId), SIGKILL);
            ::waitpid(pid_t(processId), nullptr, 0);
        }
    }

    QString Script(const QString &name, const QByteArray &body)
    {
        const QString path = m_folder.filePath(name);
        testing::WriteFile(path, "#!/bin/sh\n" + body);
        // Owner read, write and execute; the execute bit is what lets the shebang script be
        // started as a program.
        QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        return path;
    }

    TProgramStart Start(const QString &program, const QStringList &arguments, const QString &runningName,
                        int deadlineMs = kDeadlineMs)
    {
        const TProgramStart start = StartProgramUntilRunning(program, arguments, m_folder.path(),
                                                             QProcessEnvironment::systemEnvironment(), runningName, deadlineMs);
        // Only nonzero ids are recorded, since 0 names no process to kill.
        if (start.processId != 0)
            m_started << start.processId;
        return start;
    }

    QTemporaryDir m_folder;
    QList<qint64> m_started; // ended with the test
};

TEST_F(RunningProgram, ALoaderCountsOnceItHasBecomeTheProgram)
{
    // The loader takes a while, then becomes a long-running program of another name.
    QFile::copy(QStringLiteral("/bin/sleep"), m_folder.filePath(QStringLiteral("Game.exe")));
    // The script sleeps 300 ms, then execs Game.exe from its own folder, so the same process id
    // takes on the new name; the start must not count before that exec.
    const QString loader = Script(QStringLiteral("loader"), "sleep 0.3\nexec \"$(dirname \"$0\")/Game.exe\" 30\n");
    QElapsedTimer clock;
    clock.start();
    const TProgramStart start = Start(loader, {}, QStringLiteral("Game.exe"));
    // At least 300 ms shows the start waited for the name change rather than returning as soon as
    // the loader ran.
    EXPECT_GE(clock.elapsed(), 300);
    ASSERT_TRUE(start.started) << start.reason.toStdString();
    EXPECT_TRUE(ProcessRunning(start.processId));
}

TEST_F(RunningProgram, ArgumentsFolderAndEnvironmentArriveAsGiven)
{
    const QString output = m_folder.filePath(QStringLiteral("seen"));
    // The script writes the working folder and a newline, then each argument followed by '|', then
    // $WANTED, all into one file whose path sits in single quotes.
    const QString program = Script(QStringLiteral("record"), "{ pwd; printf '%s|' \"$@\"; printf '%s' \"$WANTED\"; } > '" + output.toUtf8() + "'\n");
    const QString argument = QStringLiteral(u"a b \"c\" '游戏' $HOME \\");
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("WANTED"), QStringLiteral(u"中文"));
    // The empty second argument shows as the second '|': the argument, then '|', then '|' for the
    // empty one, then 中文. 'never' never runs, so the exit with status 0 is what counts as started
    // here.
    const TProgramStart start = StartProgramUntilRunning(program, { argument, QString() }, m_folder.path(), environment,
                                                         QStringLiteral("never"), kDeadlineMs);
    EXPECT_TRUE(start.started) << start.reason.toStdString(); // ended with status 0: it ran
    EXPECT_EQ(QString::fromUtf8(testing::ReadFile(output)),
              m_folder.path() + QLatin1Char('\n') + argument + QStringLiteral(u"||中文"));
}

TEST_F(RunningProgram, WhatDidNotComeUpIsNotStarted)
{
    // Names with "%1" and "%2" in them, which the reasons give back as they are.
    const QString failing = Script(QStringLiteral("fail %2"), "exit 3\n");
    const TProgramStart failed = Start(failing, {}, QStringLiteral("never %1"));
    EXPECT_FALSE(failed.started);
    // When the program ends before the name is seen, errorCode carries its exit status.
    EXPECT_EQ(failed.errorCode, 3);
    // The '%2' in the script path and the '%1' in the running name come back literally, untouched
    // by any substitution.
    EXPECT_EQ(failed.reason, failing + QStringLiteral(" ended with status 3 before never %1 ran"));

    // /bin/sleep runs, but never under 'never %1', so after 200 ms the start gives up with
    // ETIMEDOUT and leaves the process alive for the fixture to kill.
    const TProgramStart late = Start(QStringLiteral("/bin/sleep"), { QStringLiteral("30") }, QStringLiteral("never %1"), 200);
    EXPECT_FALSE(late.started);
    EXPECT_EQ(late.errorCode, ETIMEDOUT);
    EXPECT_EQ(late.reason, QStringLiteral("never %1 was not running after 200 ms"));
    EXPECT_TRUE(ProcessRunning(late.processId));

    const TProgramStart missing = Start(m_folder.filePath(QStringLiteral("missing")), {}, QStringLiteral("missing"));
    EXPECT_FALSE(missing.started);
    EXPECT_EQ(missing.errorCode, ENOENT);

    // The program exists but the working folder does not, and this also gives ENOENT.
    const TProgramStart noFolder = StartProgramUntilRunning(QStringLiteral("/bin/true"), {}, m_folder.filePath(QStringLiteral("gone")),
                                                            QProcessEnvironment::systemEnvironment(), QStringLiteral("true"), kDeadlineMs);
    EXPECT_FALSE(noFolder.started);
    EXPECT_EQ(noFolder.errorCode, ENOENT);
}

} // namespace
} // namespace zelto::os
