/*
 * Exercises the launcher's start-up steps: choosing another drive when it was started from the
 * system drive, the batch script that deletes the old launcher and starts the copy, display depth
 * and archive-library preparation, and single-instance behaviour. DriveTable gives the relocation
 * functions a fixed system directory and set of fixed drives. The SecondInstance fixture packs the
 * built launcher binary with a small configuration and writes it into the scoped local state. It
 * then starts real processes, and the tests poll their trace files, named by ZELTO_TRACE, for the
 * lines they expect.
 */
#include "base/AppendedData.h"
#include "app/MachinePreparation.h"
#include "app/Relocation.h"
#include "base/AppendedDataWriter.h"
#include "os/AnsiCodePage.h"
#include "support/FakeDisplay.h"
#include "support/HostilePaths.h"
#include "support/LocalState.h"
#include "support/PackedLauncherFixture.h"
#include "support/RecordingNotifier.h"
#include "support/SkinTree.h"
#include "support/ToolRun.h"
#include "ui/SkinStream.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QThread>

#include <gtest/gtest.h>

#include <limits>
#include <set>

#include <signal.h>
#include <sys/stat.h>

namespace zelto::testing {
namespace {

// Drives a machine of Windows drive letters: a system directory and the fixed drives.
class DriveTable final : public os::IDriveTable {
public:
    // Takes both values by value and moves them in; the system directory may be empty, as in the
    // tests that pass only a drive letter.
    DriveTable(QString systemDirectory, std::set<QString> fixed)
        : m_systemDirectory(std::move(systemDirectory)), m_fixed(std::move(fixed))
    {
    }
    QString SystemDirectory() const override { return m_systemDirectory; }
    // Exact lookup: the root must be spelled like the set's entries, e.g. "C:/", so "c:/" or "C:\"
    // would not match.
    bool IsFixedDrive(const QString &root) const override { return m_fixed.count(root) > 0; }

private:
    QString m_systemDirectory;
    std::set<QString> m_fixed;
};

TEST(Relocation, FindsTheFirstOtherFixedDrive)
{
    // expected is the returned root, or empty when no other fixed drive exists.
    struct Case { const char *system; std::set<QString> fixed; const char *expected; };
    // The first case lists E:/ before D:/ yet expects D:/. The lowercase "c" case shows the system
    // letter is matched regardless of case, which leaves nothing to choose.
    const Case cases[] = {
        { "C", { "C:/", "E:/", "D:/" }, "D:/" },
        { "c", { "C:/" }, "" },                // the system drive itself never counts
        { "D", { "C:/", "D:/" }, "C:/" },
        { "C", { "Z:/" }, "Z:/" },
        { "C", {}, "" },
    };
    for (const Case &c : cases) {
        // The system directory is left empty because FindOtherFixedDrive receives the system
        // letter directly.
        const DriveTable drives(QString(), c.fixed);
        EXPECT_EQ(FindOtherFixedDrive(drives, QLatin1Char(c.system[0])), QLatin1String(c.expected)) << c.system;
    }
}

TEST(Relocation, StaysWhereItIsUnlessStartedFromTheSystemDrive)
{
    const DriveTable drives(QStringLiteral("C:\\Windows\\system32"), { "C:/", "D:/" });
    // A path on another drive, a UNC share and a Unix path are all off the system drive, so none
    // is moved.
    for (const char *path : { "D:/games/launcher.exe", "\\\\server\\share\\launcher.exe", "/home/player/launcher" })
        EXPECT_FALSE(RelocateFromSystemDrive(drives, QString::fromLatin1(path))) << path;
    const DriveTable onlySystem(QString(), { "C:/" }); // unreadable system directory: "c:"
    // The only fixed drive here is C:/, so a launcher on c: has nowhere else to go and stays.
    EXPECT_FALSE(RelocateFromSystemDrive(onlySystem, QStringLiteral("c:/games/launcher.exe")));
    // The real table on this host has no system directory, which is why the tests above use
    // DriveTable.
    EXPECT_TRUE(os::SystemDriveTable().SystemDirectory().isEmpty()); // no drive letters here
}

TEST(Relocation, BatchDeletesTheOldFileThenStartsTheCopy)
{
    // Arguments are the running launcher's path, the temporary folder, the target folder and the
    // copy's file name.
    const QByteArray batch = RelaunchBatchText(QStringLiteral("C:\\游戏\\登陆器.exe"), QStringLiteral("C:\\Temp\\"),
        QStringLiteral("D:/zeltoprime/"), QStringLiteral("登陆器.exe"));
    // The expected script repeats del from its label until the old file is gone, then runs the
    // copy. It is compared after ToAnsi, so the names reach the script in the ANSI code page.
    EXPECT_EQ(batch, os::ToAnsi(QStringLiteral(u":DelMySelf\r\ndel \"C:\\游戏\\登陆器.exe\"\r\n"
                                               u"if exist \"C:\\游戏\\登陆器.exe\" goto DelMySelf\r\n"
                                               u"\"D:/zeltoprime/登陆器.exe\"\r\n")));
    // Started from inside the temporary folder: no deletion loop.
    EXPECT_EQ(RelaunchBatchText(QStringLiteral("C:\\Temp\\x.exe"), QStringLiteral("C:\\Temp\\"), QStringLiteral("D:/zeltoprime/"),
                  QStringLiteral("x.exe")),
        QByteArray("\"D:/zeltoprime/x.exe\"\r\n"));
}

// The relaunch script run for real, in folders whose names shells take specially: it deletes
// the old launcher, starts the copy and touches nothing else.
class RelaunchRun : public ::testing::TestWithParam<THostileName> {};

TEST_P(RelaunchRun, DeletesTheOldLauncherThenStartsTheCopy)
{
    ScopedLocalState state;
    const QString name = GetParam().name;
    // Putting the name in the folder as well as in the file names puts it into every path the
    // script handles.
    const QString home = state.Path() + u'/' + name;
    // target is a sibling folder named home plus " target", not a child of home, so home can be
    // checked for emptiness afterwards.
    const QString target = home + QStringLiteral(" target/");
    QDir().mkpath(home);
    QDir().mkpath(target);
    const QString old = home + u'/' + name + QStringLiteral(" old");
    WriteFile(old, "old launcher");
    const QString copy = target + name + QStringLiteral(" copy");
    // The copy is a shell script that writes "started" beside itself, which is how the test sees
    // that it was run.
    const QByteArray copyText = "#!/bin/sh\necho started > \"$(dirname \"$0\")/started\"\n";
    WriteFile(copy, copyText);
    QFile::setPermissions(copy, QFile::permissions(copy) | QFile::ExeOwner);

    // The last argument is passed as 0 here; the test judges the script only by its effects on the
    // files.
    const QString batch = WriteRelaunchBatch(old, target, name + QStringLiteral(" copy"), 0);
    EXPECT_TRUE(batch.endsWith(QStringLiteral(".bat")));
    EXPECT_TRUE(QFile::exists(batch));
    const QString mark = target + QStringLiteral("started");
    const auto content = [](const QString &path) {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    };
    QElapsedTimer waited;
    waited.start();
    // Polls every 20 ms for up to 20 s, since the script does its work after WriteRelaunchBatch
    // has returned.
    while (content(mark) != "started\n" && waited.elapsed() < 20000)
        QThread::msleep(20);
    EXPECT_EQ(content(mark), "started\n");
    EXPECT_FALSE(QFile::exists(old));
    // Nothing may be left in home: neither the old launcher nor any other file.
    EXPECT_EQ(QDir(home).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot), QStringList());
    // The copy itself must come through unchanged.
    EXPECT_EQ(content(copy), copyText);
}

// Parameter labels come from HostileNameLabel because the raw names contain characters gtest does
// not accept in test names.
INSTANTIATE_TEST_SUITE_P(HostileNames, RelaunchRun, ::testing::ValuesIn(kHostileNames),
    [](const auto &info) { return HostileNameLabel(info.param); });

TEST(MachinePreparation, TrueColourDisplayIsLeftAlone)
{
    RecordingNotifier notifier;
    // A reported depth of 0 is left alone, just like 24 and 32.
    for (int depth : { 32, 24, 0 }) {
        FakeDisplay display(depth);
        EnsureTrueColorDisplay(display);
        EXPECT_TRUE(display.changesAsked.isEmpty()) << depth;
    }
    EXPECT_TRUE(notifier.messages.isEmpty());
}

TEST(MachinePreparation, RefusedDepthChangeIsShownWithItsCode)
{
    RecordingNotifier notifier;
    // The display starts at 16 bits; the -1 given here comes back at the end of the message, after
    // kTrueColourFailedMessage.
    FakeDisplay display(16, {}, -1);
    EnsureTrueColorDisplay(display);
    EXPECT_EQ(display.changesAsked, QList<int>({ 32 }));
    ASSERT_EQ(notifier.messages.size(), 1);
    EXPECT_EQ(notifier.messages.first().text, kTrueColourFailedMessage + QStringLiteral("-1"));
    notifier.messages.clear();
    // The same request answered with 0 shows no message.
    FakeDisplay changeable(16, {}, 0);
    EnsureTrueColorDisplay(changeable);
    EXPECT_TRUE(notifier.messages.isEmpty());
}

TEST(MachinePreparation, RarReadingIsAvailable)
{
    RecordingNotifier notifier;
    // Succeeds without showing any message.
    EXPECT_TRUE(ExtractRarLibrary());
    EXPECT_TRUE(notifier.messages.isEmpty());
}

// Two real launcher processes of one title: the second asks the first to come forward and
// ends at once; a launcher of another title starts beside them.
class SecondInstance : public ::testing::Test {
protected:
    // Appends a configuration with the given title, a server list of "local", and a skin of one
    // main form holding an account edit box.
    QString PackLauncher(const QString &title)
    {
        QByteArray bytes = LauncherImage();
        TAppendedContent content;
        content.record.sTitle.SetText(title);
        content.record.ServerListURL.SetText(QStringLiteral("local"));
        content.skinStream = EncodeSkinStream(Node(QStringLiteral("TuForm"), QStringLiteral("MainForm"), {},
            { Node(QStringLiteral("TuIDEdit"), QStringLiteral("Account"), Bounds(0, 0, 200, 20)) })).bytes;
        // The image size is passed as the appended data's offset. If building fails, nothing is
        // appended and the launcher is written unpacked.
        bytes += BuildAppendedData(bytes.size(), content).value_or(QByteArray());
        return WriteLauncher(title, bytes);
    }

    static QByteArray LauncherImage()
    {
        // The launcher binary built alongside the tests, found under ZELTO_BIN_DIR.
        QFile image(QStringLiteral(ZELTO_BIN_DIR "/src/zelto-launcher"));
        EXPECT_TRUE(image.open(QIODevice::ReadOnly));
        return image.readAll();
    }

    QString WriteLauncher(const QString &name, const QByteArray &bytes)
    {
        const QString path = QDir(state.Path()).filePath(name);
        QFile packed(path);
        EXPECT_TRUE(packed.open(QIODevice::WriteOnly));
        packed.write(bytes);
        packed.close();
        // Sets the owner's execute bit so QProcess can start the file directly.
        packed.setPermissions(packed.permissions() | QFile::ExeOwner);
        return path;
    }

    void Start(QProcess &process, const QString &launcher, const QString &trace, const QString &workingFolder = {},
        const QStringList &arguments = {})
    {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        // ZELTO_TRACE names the file the launcher writes its trace lines to, which the tests read
        // back.
        environment.insert(QStringLiteral("ZELTO_TRACE"), trace);
        process.setProcessEnvironment(environment);
        process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        // An empty folder leaves the child in the test's own current directory.
        process.setWorkingDirectory(workingFolder);
        process.start(launcher, arguments);
        // A failed ASSERT here returns only from Start; the calling test goes on, with the failure
        // recorded.
        ASSERT_TRUE(process.waitForStarted());
    }

    // Whether the process has stopped itself (state "T" in /proc).
    static bool WaitUntilStopped(qint64 processId)
    {
        QElapsedTimer waited;
        waited.start();
        while (waited.elapsed() < 10000) {
            // /proc/<pid>/stat reads "pid (comm) state ...". The state letter follows the last ')'
            // and a space; the last ')' is used because the command name may itself contain ')'.
            const QByteArray status = Read(QStringLiteral("/proc/%1/stat").arg(processId));
            if (status.mid(status.lastIndexOf(')') + 2, 1) == "T")
                return true;
            // Polls every 5 ms for up to 10 s.
            QThread::msleep(5);
        }
        return false;
    }

    static QByteArray Read(const QString &path)
    {
        QFile file(path);
        // An unreadable or missing file reads as empty, so a trace not yet created simply fails
        // the search.
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    static bool WaitForTrace(const QString &path, const QByteArray &line)
    {
        QElapsedTimer waited;
        waited.start();
        while (!Read(path).contains(line) && waited.elapsed() < 20000)
            QThread::msleep(50);
        // Checked once more after the loop, so a line written right at the deadline still counts.
        return Read(path).contains(line);
    }

    ScopedLocalState state;
};

TEST_F(SecondInstance, RaisesTheFirstAndEnds)
{
    const QString launcher = PackLauncher(QStringLiteral(u"单实例"));
    const QString firstTrace = QDir(state.Path()).filePath(QStringLiteral("first.log"));
    QProcess first;
    Start(first, launcher, firstTrace);
    // The first one holds the name once its windows exist.
    ASSERT_TRUE(WaitForTrace(firstTrace, QStringLiteral(u"绑定账号输入框事件").toUtf8()));

    QProcess second;
    Start(second, launcher, QDir(state.Path()).filePath(QStringLiteral("second.log")));
    // The second launcher must end by itself within 20 s, with status 0.
    EXPECT_TRUE(second.waitForFinished(20000));
    EXPECT_EQ(second.exitCode(), 0);
    // The first launcher logs the request from the second and is still running afterwards.
    EXPECT_TRUE(WaitForTrace(firstTrace, QStringLiteral(u"另一次启动请求显示登陆器窗口").toUtf8()));
    EXPECT_EQ(first.state(), QProcess::Running);

    QProcess other;
    Start(other, PackLauncher(QStringLiteral(u"另一个")), QDir(state.Path()).filePath(QStringLiteral("other.log")));
    // A launcher with a different title is not a second instance, so after 1.5 s it has not ended.
    EXPECT_FALSE(other.waitForFinished(1500)); // it keeps running beside the first
    for (QProcess *process : { &first, &other }) {
        // terminate sends SIGTERM; each launcher must end within 10 s.
        process->terminate();
        EXPECT_TRUE(process->waitForFinished(10000));
    }
}

// A double click starts launchers at the same moment: the first one runs, the others end at
// once without a window, however long the first takes to start (its settings come through a
// pipe here, which holds it until the test writes them).
TEST_F(SecondInstance, LaunchersStartedTogetherRunOnce)
{
    constexpr int kStarted = 3;
    const QString title = QStringLiteral(u"双击");
    const QString launcher = PackLauncher(title);
    const QByteArray windowShown = QStringLiteral(u"绑定账号输入框事件").toUtf8();
    // The settings file is made a named pipe, so the launcher that opens it blocks until the test
    // writes, however long that takes.
    const QString settings = state.TemporaryFolder() + title + QStringLiteral(".ini");
    ASSERT_TRUE(QDir().mkpath(state.TemporaryFolder()));
    ASSERT_EQ(mkfifo(QFile::encodeName(settings).constData(), 0600), 0);
    QString traces[kStarted];
    QProcess launchers[kStarted];
    // Each waits at the start line (stopped before it runs the launcher); then all go together.
    for (int i = 0; i < kStarted; ++i) {
        traces[i] = QDir(state.Path()).filePath(QStringLiteral("%1.log").arg(i));
        Start(launchers[i], QStringLiteral("sh"), traces[i], {},
            { QStringLiteral("-c"), QStringLiteral("kill -STOP $$; exec \"$0\""), launcher });
        // All three are released only once each is stopped, so their starts come as close together
        // as the test can make them.
        ASSERT_TRUE(WaitUntilStopped(launchers[i].processId()));
    }
    for (QProcess &process : launchers)
        kill(pid_t(process.processId()), SIGCONT);

    QList<int> running { 0, 1, 2 };
    QElapsedTimer waited;
    waited.start();
    while (running.size() > 1 && waited.elapsed() < 10000) {
        // Iterates over a copy because finished launchers are removed from running.
        for (int i : QList<int>(running)) {
            if (launchers[i].waitForFinished(20)) {
                running.removeOne(i);
                // Each launcher that ends must end with 0 and without the window trace line.
                EXPECT_EQ(launchers[i].exitCode(), 0);
                EXPECT_FALSE(Read(traces[i]).contains(windowShown));
            }
        }
    }
    // Exactly one launcher may remain after 10 s.
    ASSERT_EQ(running.size(), 1) << "launchers running together";
    QFile pipe(settings);
    ASSERT_TRUE(pipe.open(QIODevice::WriteOnly));
    // One section header is enough for the remaining launcher to get past opening the pipe.
    pipe.write("[Client]\r\n");
    pipe.close();
    EXPECT_TRUE(WaitForTrace(traces[running.first()], windowShown));
    // kill rather than terminate: SIGKILL ends it even while it is blocked opening the pipe again.
    launchers[running.first()].kill(); // it waits for its settings again at its start-up pass
    EXPECT_TRUE(launchers[running.first()].waitForFinished(10000));
}

TEST_F(SecondInstance, WorksInItsOwnFolderWhateverTheCurrentOne)
{
    const QString launcher = PackLauncher(QStringLiteral(u"工作目录"));
    const QString trace = QDir(state.Path()).filePath(QStringLiteral("cwd.log"));
    QProcess process;
    // Starts the launcher with another folder as its current one.
    Start(process, launcher, trace, QDir(state.Path()).filePath(QStringLiteral("tmp")));
    ASSERT_TRUE(WaitForTrace(trace, QStringLiteral(u"绑定账号输入框事件").toUtf8()));
    // /proc/<pid>/cwd links to the process's current directory, which must be the launcher's own
    // folder.
    const QString current = QFileInfo(QStringLiteral("/proc/%1/cwd").arg(process.processId())).symLinkTarget();
    EXPECT_EQ(current, QFileInfo(launcher).absolutePath());
    process.terminate();
    EXPECT_TRUE(process.waitForFinished(10000));
}

TEST_F(SecondInstance, LauncherWithUnreadableConfigurationEndsWithoutWindowOrSettings)
{
    // A trailer whose first-aid length puts the configuration block before the file's start.
    TConfigurationTrailer trailer;
    // Length32 at the largest qint32 makes the configuration block lie before the file's start.
    trailer.Length32 = std::numeric_limits<qint32>::max();
    // Only the bare trailer is appended to the image: no record, skin or packages.
    const QString launcher = WriteLauncher(QStringLiteral("damaged"), LauncherImage() + trailer.ToBytes());
    const QString trace = QDir(state.Path()).filePath(QStringLiteral("damaged.log"));
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("ZELTO_TRACE"), trace);
    // The damaged launcher still ends with status 0.
    EXPECT_EQ(RunProgram(launcher, {}, {}, environment).status, 0);
    const QByteArray lines = Read(trace);
    EXPECT_TRUE(lines.contains("ReadLauncherConfiguration"));
    // The trace must show the configuration read, but not the line checked for a drawn main
    // window.
    EXPECT_FALSE(lines.contains(QStringLiteral(u"主窗口已绘制").toUtf8()));
    // The temporary folder stays empty, so no settings file was written.
    EXPECT_TRUE(QDir(state.TemporaryFolder()).entryList(QDir::Files | QDir::Hidden).isEmpty());
}

} // namespace
} // namespace zelto::testing
