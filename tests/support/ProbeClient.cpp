#include "support/ProbeClient.h"

#include "ProbeInstall.h"
#include "ProbeReport.h"

#include "support/EventWait.h"
#include "support/PackedLauncherFixture.h"
#include "support/ToolRun.h"

#include <QFile>
#include <QJsonDocument>

#include <gtest/gtest.h>

#include <stdexcept>

namespace zelto::testing {
namespace {

// Only a deadline against a hung probe; nothing here measures speed.
constexpr int kReportDeadlineMs = 60000;

QString Install(const QString &program, const QString &clientFolder, TClientKind kind)
{
    try {
        return probe::InstallProbe(program, clientFolder, kind);
    } catch (const std::runtime_error &error) {
        // A runtime_error from InstallProbe becomes a non-fatal test failure and an empty path, so
        // callers need no try block of their own.
        ADD_FAILURE() << error.what();
        return {};
    }
}

} // namespace

QString ProbeProgram() { return ToolPath(QStringLiteral("zelto-probe")); }

QByteArray ProbeProgramBytes() { return ReadFile(ProbeProgram()); }

QString InstallProbeClient(const QString &clientFolder, TClientKind kind) { return Install(ProbeProgram(), clientFolder, kind); }

QString InstallWindowsProbeClient(const QString &clientFolder, TClientKind kind, int bits)
{
    // bits goes into the file name as given; for example 64 picks zelto-probe-win64.exe.
    return Install(ToolPath(QStringLiteral("zelto-probe-win%1.exe").arg(bits)), clientFolder, kind);
}

// Under ZELTO_BIN_DIR instead of the test's temporary folder, so the prefix outlasts the test and
// the run.
QString KeptWinePrefix(const QString &user) { return QStringLiteral(ZELTO_BIN_DIR "/tests/wine-prefix-") + user; }

QByteArray WaitForFile(const QString &path)
{
    // Existence alone is taken as completion, which holds because the writer renames the finished
    // file into place.
    if (!WaitFor([&] { return QFile::exists(path); }, kReportDeadlineMs)) {
        ADD_FAILURE() << "nothing written to " << path.toStdString();
        return {};
    }
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << path.toStdString();
    return file.readAll();
}

QJsonObject WaitForProbeReport(const QString &path)
{
    // Empty or invalid bytes parse to a null document, whose object() is empty.
    const QJsonObject report = QJsonDocument::fromJson(WaitForFile(path)).object();
    return probe::IsWindowsReport(report) ? probe::DecodeWindowsReport(report) : report;
}

} // namespace zelto::testing
