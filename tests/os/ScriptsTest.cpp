/*
 * Tests TScript, which collects replacement steps and renders them either as batch text in the
 * ANSI code page or as a /bin/sh script. The batch form is compared byte for byte. The shell form
 * runs in folders named from kHostileNames, and the whole scratch tree is compared before and
 * after. A decoy file at the launcher path, cut at its first special character, catches any script
 * that splits the path.
 */
#include "os/AnsiCodePage.h"
#include "os/Scripts.h"
#include "support/HostilePaths.h"
#include "support/PackedLauncherFixture.h"
#include "support/QtPrinters.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QThread>

#include <gtest/gtest.h>

#include <map>

namespace zelto::os {
namespace {

TEST(Scripts, BatchTextIsWrittenLineByLineInTheCodePage)
{
    TScript script;
    script.DeleteUntilGone(QStringLiteral("DelMySelf"), QStringLiteral(u"C:\\游戏\\登陆器.exe"));
    script.MoveUntilMoved(QStringLiteral("moveFile0"), QStringLiteral("C:\\T\\A\\x.dll"), QStringLiteral("C:\\L\\x.dll"));
    script.RemoveFolder(QStringLiteral("C:\\T\\A\\"));
    script.Start(QStringLiteral("C:\\L\\new.exe"));
    script.DeleteItself();
    // Each step's name becomes a batch label, and goto loops back until the delete or move has
    // taken effect. The whole text passes through ToAnsi, so the Chinese path arrives as code-page
    // bytes rather than UTF-8.
    const QByteArray expected = ToAnsi(QStringLiteral(u":DelMySelf\r\n"
                                                      u"del \"C:\\游戏\\登陆器.exe\"\r\n"
                                                      u"if exist \"C:\\游戏\\登陆器.exe\" goto DelMySelf\r\n"
                                                      u":moveFile0\r\n"
                                                      u"move \"C:\\T\\A\\x.dll\" \"C:\\L\\x.dll\"\r\n"
                                                      u"if exist \"C:\\T\\A\\x.dll\" goto moveFile0\r\n"
                                                      u"rd/s/q \"C:\\T\\A\\\"\r\n"
                                                      u"\"C:\\L\\new.exe\"\r\n"
                                                      u"del %0\r\n"));
    EXPECT_EQ(script.BatchText(), expected);
}

TEST(Scripts, ShellQuotingKeepsEveryCharacter)
{
    const QString hostile = QStringLiteral(u"it's \"$HOME\" %PATH% `id` \\ 中文\n");
    QProcess shell;
    // printf %s prints its argument unchanged, so output equal to the input shows ShellQuoted made
    // quotes, $, backquotes, the backslash and the newline literal.
    shell.start(QStringLiteral("/bin/sh"), {QStringLiteral("-c"), QStringLiteral("printf %s ") + ShellQuoted(hostile)});
    ASSERT_TRUE(shell.waitForFinished());
    EXPECT_EQ(QString::fromUtf8(shell.readAllStandardOutput()), hostile);
}

// Folders whose names hold what shells and batch files take specially. The scripts must do
// exactly their steps: every file of the scratch folder is compared before and after.
class ScriptRun : public ::testing::TestWithParam<testing::THostileName> {
protected:
    void SetUp() override
    {
        const QString name = GetParam().name;
        home = dir.path() + u'/' + name + QStringLiteral("/home");
        work = dir.path() + u'/' + name + QStringLiteral(" work");
        QDir().mkpath(home);
        QDir().mkpath(work + QStringLiteral("/sub"));
        launcher = home + u'/' + name + QStringLiteral(u" 登陆器.exe");
        testing::WriteFile(launcher, "old launcher");
        newFile = work + QStringLiteral("/sub/") + name;
        // The new launcher, once started, leaves a mark.
        testing::WriteFile(newFile, "#!/bin/sh\necho started > \"$(dirname \"$0\")/started\"\n");
        QFile::setPermissions(newFile, QFile::permissions(newFile) | QFile::ExeOwner);
        // What the launcher's path cut at its first special character would name.
        const QString cut = launcher.left(launcher.indexOf(QRegularExpression(QStringLiteral("[\\s'\"$`;&|<>*?\\\\%#~\\[]"))));
        if (!cut.endsWith(u'/'))
            testing::WriteFile(cut, "decoy");
        scriptPath = dir.filePath(QStringLiteral("replace.sh"));
    }

    // Runs the script and waits until it has ended.
    int Run(const TScript &script)
    {
        testing::WriteFile(scriptPath, script.ShellText());
        QProcess shell;
        shell.setWorkingDirectory(home);
        shell.start(QStringLiteral("/bin/sh"), {scriptPath});
        EXPECT_TRUE(shell.waitForFinished(120000));
        return shell.exitCode();
    }

    static QByteArray Content(const QString &path)
    {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
    }

    // Every file and folder under the scratch folder, with the files' contents.
    std::map<QString, QByteArray> Tree() const
    {
        std::map<QString, QByteArray> tree;
        QDirIterator walk(dir.path(), QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
            QDirIterator::Subdirectories);
        while (walk.hasNext()) {
            const QString path = walk.next();
            tree[path] = walk.fileInfo().isDir() ? QByteArray("<folder>") : Content(path);
        }
        return tree;
    }

    // The new launcher's mark, once it is there whole.
    bool WaitForStart()
    {
        const QString mark = home + QStringLiteral("/started");
        const QDeadlineTimer deadline(20000);
        // The mark must read exactly "started\n", so a half-written file keeps the loop polling
        // every 20 ms until 20 s have passed.
        while (Content(mark) != "started\n" && !deadline.hasExpired())
            QThread::msleep(20);
        return Content(mark) == "started\n";
    }

    TScript Replacement(qint64 processId = 0) const
    {
        // With the default 0 the tests expect the script to run straight through. ScriptRunWaiting
        // passes a live process id instead, to make the script wait for that process.
        TScript script(processId);
        script.DeleteUntilGone(QStringLiteral("DelMySelf"), launcher);
        // All three deletes target the same path; the later two find it already gone, so a
        // repeated delete must fall through without failing.
        script.DeleteUntilGone(QStringLiteral("DelMyOldExe"), launcher);
        script.DeleteUntilGone(QStringLiteral("DeleteDesti"), launcher);
        script.MoveUntilMoved(QStringLiteral("moveFile0"), newFile, launcher);
        script.RemoveFolder(work + QStringLiteral("/sub"));
        script.Start(launcher);
        script.DeleteItself();
        return script;
    }

    QTemporaryDir dir;
    QString home, work, launcher, newFile, scriptPath;
};

TEST_P(ScriptRun, ReplacesTheLauncherRemovesTheFolderAndStartsTheNewOne)
{
    // Expected tree: the launcher holds the new file's bytes, the mark is added, and the new file
    // and the sub folder are gone, while the work folder itself stays.
    std::map<QString, QByteArray> expected = Tree();
    expected[launcher] = expected[newFile];
    expected[home + QStringLiteral("/started")] = "started\n";
    for (const QString &gone : {newFile, work + QStringLiteral("/sub")})
        expected.erase(gone);

    EXPECT_EQ(Run(Replacement()), 0);
    EXPECT_TRUE(WaitForStart());
    EXPECT_EQ(Tree(), expected);
}

TEST_P(ScriptRun, AMissingNewFilePutsTheOldLauncherBackAndStartsNothing)
{
    // Without the new file the move cannot happen. The script must then exit nonzero and leave
    // every entry, the launcher included, as it was before.
    QFile::remove(newFile);
    const std::map<QString, QByteArray> before = Tree();
    EXPECT_NE(Run(Replacement()), 0);
    EXPECT_EQ(Tree(), before);
}

INSTANTIATE_TEST_SUITE_P(HostileNames, ScriptRun, ::testing::ValuesIn(testing::kHostileNames),
    [](const auto &info) { return testing::HostileNameLabel(info.param); });

class ScriptRunWaiting : public ScriptRun {};

TEST_P(ScriptRunWaiting, WaitsUntilTheLauncherProcessHasEnded)
{
    QProcess oldLauncher;
    // sleep 60 plays the running old launcher, and its id goes into the script so the script waits
    // before any step.
    oldLauncher.start(QStringLiteral("sleep"), {QStringLiteral("60")});
    ASSERT_TRUE(oldLauncher.waitForStarted());
    ASSERT_TRUE(WriteAndStartScript(Replacement(oldLauncher.processId()), scriptPath, home));
    QThread::msleep(1500);
    // After 1.5 s the launcher still holds its old bytes, so the script has not begun its steps
    // while the process lives.
    EXPECT_EQ(Content(launcher), QByteArray("old launcher")); // still running: nothing touched
    oldLauncher.kill();
    oldLauncher.waitForFinished();
    EXPECT_TRUE(WaitForStart());
    EXPECT_TRUE(Content(launcher).startsWith("#!/bin/sh"));
}

// std::end(...)[-1] picks the last entry of kHostileNames, so the waiting test runs for one name
// only.
INSTANTIATE_TEST_SUITE_P(OneName, ScriptRunWaiting, ::testing::Values(std::end(testing::kHostileNames)[-1]),
    [](const auto &info) { return testing::HostileNameLabel(info.param); });

} // namespace
} // namespace zelto::os
