/*
 * Tests of the first-aid support, each working in its own ScopedLocalState folder. CarriedPackage
 * writes a packed launcher that carries an optional 32-bit and 64-bit package, then checks that
 * Put360File extracts each one intact or reports it absent. FirstAidTool installs the probe
 * program as the tool and checks how FindAndStart360 and StartFirstAidTool start it: arguments,
 * working folder, Wine for a Windows build, and a notice when the start fails.
 */
#include "launch/FirstAid.h"

#include "support/LocalState.h"
#include "support/PackedLauncherFixture.h"
#include "support/ProbeClient.h"
#include "support/QtPrinters.h"
#include "support/RecordingNotifier.h"
#include "support/ToolRun.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QThread>

#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>

namespace zelto {
namespace {

// Bytes that differ between blocks so a misplaced chunk shows: byte i is seed + 31·i + i/512, so
// i=0 gives seed and i=512 gives seed+1 (31·512 is a multiple of 256).
QByteArray Pattern(qsizetype size, char seed)
{
    QByteArray bytes(size, Qt::Uninitialized);
    for (qsizetype i = 0; i < size; ++i)
        bytes[i] = char(seed + i * 31 + (i >> 9));
    return bytes;
}

class CarriedPackage : public ::testing::Test {
protected:
    QString Folder() const { return m_state.Path() + QLatin1Char('/'); }
    QString Launcher() const { return Folder() + QStringLiteral("launcher"); }
    QString Package(bool bo64) const { return Folder() + FirstAidPackageName(bo64); }

    void WriteLauncher(const QByteArray &package32, const QByteArray &package64, QByteArray image = testing::MakeElfImage())
    {
        TAppendedContent content;
        content.record = testing::SampleConfiguration();
        content.package32 = package32;
        content.package64 = package64;
        testing::WriteFile(Launcher(), testing::PackedLauncher(image, content));
    }

    // An empty array when no file exists, so a missing package compares equal to an empty carried
    // one.
    QByteArray Written(bool bo64) const
    {
        QFile file(Package(bo64));
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    testing::ScopedLocalState m_state;
};

TEST_F(CarriedPackage, EachBitnessGetsItsOwnPackageOrNone)
{
    const QByteArray package32 = Pattern(1000, 'a');
    const QByteArray package64 = Pattern(3 << 20, 'b'); // more than one copy chunk
    const struct {
        const char *name;
        QByteArray carried32;
        QByteArray carried64;
    } cases[] = {
        { "both", package32, package64 },
        { "32-bit only", package32, {} },
        { "64-bit only", {}, package64 },
        { "none", {}, {} },
    };
    for (const auto &c : cases) {
        WriteLauncher(c.carried32, c.carried64);
        for (const bool bo64 : { false, true }) {
            // Removing the old package first keeps a file from the previous case from passing
            // these checks.
            QFile::remove(Package(bo64));
            const QByteArray &carried = bo64 ? c.carried64 : c.carried32;
            // Put360File returns true, and writes the file, only for a bitness whose package is
            // carried.
            EXPECT_EQ(Put360File(bo64, Launcher()), !carried.isEmpty()) << c.name << " bo64 " << bo64;
            EXPECT_EQ(QFileInfo::exists(Package(bo64)), !carried.isEmpty()) << c.name << " bo64 " << bo64;
            EXPECT_TRUE(Written(bo64) == carried) << c.name << " bo64 " << bo64;
        }
    }
}

TEST_F(CarriedPackage, SignedLauncherSkipsItsCertificateTable)
{
    TAppendedContent content;
    content.record = testing::SampleConfiguration();
    content.package32 = Pattern(500, 'c');
    content.package64 = Pattern(700, 'd');
    // SignedLauncher wraps the packed PE32 launcher; both packages must still come out byte for
    // byte.
    testing::WriteFile(Launcher(), testing::SignedLauncher(testing::PackedLauncher(testing::MakePe32Image(), content), 5));
    EXPECT_TRUE(Put360File(false, Launcher()));
    EXPECT_TRUE(Put360File(true, Launcher()));
    EXPECT_EQ(Written(false), content.package32);
    EXPECT_EQ(Written(true), content.package64);
}

TEST_F(CarriedPackage, PackageOutsideTheFileIsNotRead)
{
    const struct {
        const char *name;
        qint32 length32;
        qint32 length64;
        bool written32;
        bool written64;
    } cases[] = {
        { "64-bit package longer than the file", 0, 0x7FFFFFFF, false, false },
        { "32-bit package longer than the file", 0x7FFFFFFF, 10, false, true },
        { "negative 64-bit length", 10, -20, false, false },
    };
    for (const auto &c : cases) {
        // A 4000-byte image followed only by a trailer that names 4000 and the two lengths. A huge
        // or negative 64-bit length leaves both packages unwritten, while a huge 32-bit length
        // still lets the 10-byte 64-bit package be written.
        QByteArray file = testing::MakeElfImage(4000);
        file += TConfigurationTrailer { 4000, c.length32, c.length64 }.ToBytes();
        testing::WriteFile(Launcher(), file);
        for (const bool bo64 : { false, true }) {
            QFile::remove(Package(bo64));
            const bool written = bo64 ? c.written64 : c.written32;
            EXPECT_EQ(Put360File(bo64, Launcher()), written) << c.name << " bo64 " << bo64;
            EXPECT_EQ(QFileInfo::exists(Package(bo64)), written) << c.name << " bo64 " << bo64;
        }
    }
}

TEST_F(CarriedPackage, UnreadableLauncherThrows)
{
    // A launcher path that does not exist makes Put360File throw instead of returning false.
    EXPECT_THROW(Put360File(true, Folder() + QStringLiteral("missing")), std::runtime_error);
}

class FirstAidTool : public ::testing::Test {
protected:
    // The probe writes its report to the path in ZELTO_PROBE_OUT, so each test reads it from its
    // own folder.
    void SetUp() override { m_state.SetEnvironment("ZELTO_PROBE_OUT", ReportPath().toLocal8Bit()); }

    QString Folder() const { return m_state.Path() + QLatin1Char('/'); }
    QString ReportPath() const { return Folder() + QStringLiteral("report.json"); }

    // The probe as the tool, under `name` in `folder`.
    QString InstallTool(const QString &folder, const QString &name)
    {
        // EXPECT, not ASSERT: gtest's ASSERT cannot be used in a function that returns a value.
        EXPECT_TRUE(QDir().mkpath(folder));
        const QString tool = folder + QLatin1Char('/') + name;
        EXPECT_TRUE(QFile::copy(testing::ProbeProgram(), tool));
        return tool;
    }

    testing::ScopedLocalState m_state;
    testing::RecordingNotifier m_notifier;
};

TEST_F(FirstAidTool, ToolTwoFoldersDownIsStartedInItsFolder)
{
    // The tool sits two folders below the 64-bit first-aid folder, under the name
    // superKILLLLER.exe.
    const QString nested = Folder() + FirstAidFolderName(true) + QStringLiteral("/tool/bin");
    const QString tool = InstallTool(nested, QStringLiteral("superKILLLLER.exe"));
    FindAndStart360(false, Folder()); // the 32-bit folder does not exist
    FindAndStart360(true, Folder());
    // The tool was started with /autoapp /strict in its own folder, and nothing was shown to the
    // player.
    const QJsonObject report = testing::WaitForProbeReport(ReportPath());
    EXPECT_EQ(report.value("program").toString(), tool);
    EXPECT_EQ(report.value("arguments").toArray(), QJsonArray({ "/autoapp", "/strict" }));
    EXPECT_EQ(QDir(report.value("workingDirectory").toString()), QDir(nested));
    EXPECT_TRUE(m_notifier.messages.isEmpty());
}

TEST_F(FirstAidTool, AWindowsToolRunsUnderWineFromTheWorkerThread)
{
    // The folder name holds Chinese and a space, and LC_ALL=C.UTF-8 is set below, yet the tool
    // must still report ANSI code page 936.
    const QString folder = Folder() + FirstAidFolderName(true) + QStringLiteral(u"/工具 目录");
    ASSERT_TRUE(QDir().mkpath(folder));
    ASSERT_TRUE(QFile::copy(testing::ToolPath(QStringLiteral("zelto-probe-win64.exe")), folder + QLatin1Char('/') + QLatin1String(kFirstAidToolName)));
    m_state.SetEnvironment("WINEPREFIX", testing::KeptWinePrefix(QStringLiteral("first-aid")).toLocal8Bit());
    m_state.SetEnvironment("LC_ALL", "C.UTF-8");
    // The main thread keeps handling events every 10 ms until the worker ends, so whatever the
    // worker posts to it is processed before the checks.
    std::unique_ptr<QThread> worker(QThread::create([&] { FindAndStart360(true, Folder(), { QStringLiteral(u"星穹纪元") }); }));
    worker->start();
    while (!worker->wait(10))
        QCoreApplication::processEvents();

    const QJsonObject report = testing::WaitForProbeReport(ReportPath());
    EXPECT_EQ(report.value("arguments").toArray(), QJsonArray({ "/autoapp", "/strict" }));
    EXPECT_EQ(QDir(report.value("workingDirectory").toString()), QDir(folder));
    EXPECT_EQ(report.value("windows").toObject().value("bits").toInt(), 64);
    EXPECT_EQ(report.value("windows").toObject().value("ansiCodePage").toInt(), 936);
    EXPECT_TRUE(m_notifier.messages.isEmpty());
}

TEST_F(FirstAidTool, FolderWithoutTheToolStartsNothing)
{
    // The probe sits one folder below "aid" as SuperKiller.exe; StartFirstAidTool on "aid" finds
    // nothing and starts nothing.
    InstallTool(Folder() + QStringLiteral("aid/sub"), QStringLiteral("SuperKiller.exe"));
    EXPECT_FALSE(StartFirstAidTool(Folder() + QStringLiteral("aid")));
    EXPECT_TRUE(m_notifier.messages.isEmpty());
}

TEST_F(FirstAidTool, FailedStartIsShownFromTheWorkerThread)
{
    const QString tool = InstallTool(Folder() + QStringLiteral("aid"), QLatin1String(kFirstAidToolName));
    // Read and write for the owner only: the file is found but has no execute bit, so starting it
    // fails.
    ASSERT_TRUE(QFile::setPermissions(tool, QFile::ReadOwner | QFile::WriteOwner));
    bool found = false;
    std::unique_ptr<QThread> worker(QThread::create([&] { found = StartFirstAidTool(Folder() + QStringLiteral("aid")); }));
    worker->start();
    while (!worker->wait(10))
        QCoreApplication::processEvents();
    // found is true because the tool was present, though it did not start; the single notice
    // raised on the worker thread reaches the notifier.
    EXPECT_TRUE(found);
    ASSERT_EQ(m_notifier.messages.size(), 1);
    EXPECT_EQ(m_notifier.messages.first().text, QStringLiteral(u"急救箱拉起失败 13"));
    EXPECT_EQ(m_notifier.messages.first().caption, QStringLiteral(u"提示"));
    EXPECT_EQ(m_notifier.messages.first().icon, NoticeIcon::Error);
}

} // namespace
} // namespace zelto
