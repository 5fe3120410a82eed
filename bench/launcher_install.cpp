// The client package's transfer as the player has it: the packed launcher, started from an
// empty folder on the disk, installs a 512 MiB main package served by zelto-opsim in a process
// of its own; curl fetches the same file from the same server in the same run. The runs take
// turns, with a sync before each. The launcher's transfer counts from the package file's
// creation to the moment its unpacking begins (the install marker appears), with its process's
// processor time (user and system, every thread) over the same span; curl's from its start to
// its end. The figures are medians; the ratios are the launcher's over curl's.
#include "BenchMode.h"
#include "BenchResults.h"
#include "LauncherProcess.h"
#include "SimulatorProcess.h"

#include "base/GameClient.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QThread>

#include <cstdio>
#include <sys/resource.h>

namespace {

using namespace zelto::bench;

// The polling interval limits how precisely WaitForFile sees a file appear, to about 2 ms.
constexpr int kPollMs = 2;
// Goes into the record's nGMChannel and names the install folder, GameClient1/.
constexpr int kChannel = 1;
// Used both in the scenario and in curl's URL; its file name must match the mod_fgbrel.zip that
// LauncherInstall waits for.
const QString kPackagePath = QStringLiteral("/files/mod_fgbrel.zip");

struct TTransferFigures {
    double wallSeconds = 0;
    double cpuSeconds = 0;
};

// The gateway's data leads to the mod list, the mod list leads to the one-server list and to the
// files folder, and the updates section holds a single file at kPackagePath of packageBytes bytes,
// written as a double as JSON numbers are.
QJsonObject Scenario(qint64 packageBytes)
{
    const QJsonObject modList { { "resVer", "?v=1" },
        { "modData", QJsonArray { QJsonObject { { "srvlist", "{base}/gsl/main/srv.json" }, { "winURL", "{base}/files/" } } } } };
    const QJsonObject serverList { { "srvRoot", "gate" }, { "serverGroup", QJsonArray { QJsonObject { { "name", "一区" }, { "tag", 1 } } } },
        { "serverData", QJsonArray { QJsonObject { { "tag", 1 }, { "srvid", 11 }, { "srvname", "青龙" }, { "port", 7100 }, { "srvip", "127.0.0.1" } } } } };
    return { { "catalogue", QJsonObject {
                 { "gateway", QJsonObject { { "path", "/gsl/gateway" }, { "data", QJsonArray { "{base}/gsl/main/mod.json" } } } },
                 { "modLists", QJsonArray { QJsonObject { { "path", "/gsl/main/mod.json" }, { "document", modList } } } },
                 { "serverLists", QJsonArray { QJsonObject { { "path", "/gsl/main/srv.json" }, { "document", serverList } } } } } },
        { "updates", QJsonObject { { "files", QJsonArray { QJsonObject { { "path", kPackagePath }, { "generate", double(packageBytes) } } } } } } };
}

// Flushes dirty pages to the disk so that earlier runs' writes do not slow down the run being
// timed.
void Sync()
{
    QProcess sync;
    sync.start(QStringLiteral("sync"), {});
    sync.waitForFinished(-1);
}

// Waits, polling, until the path exists; false after the deadline.
bool WaitForFile(const QString &path, const QElapsedTimer &clock)
{
    while (!QFileInfo::exists(path)) {
        if (clock.elapsed() > TStartedProgram::kDeadlineMs)
            return false;
        QThread::msleep(kPollMs);
    }
    return true;
}

// Wall time runs from the package file's creation to the install marker's creation; CPU time is
// the difference between two readings of the launcher process's stat over the same span.
std::optional<TTransferFigures> LauncherInstall(const QString &packed, const QString &scratch)
{
    // Declared before the program, so the launcher and its children are killed before this folder
    // is removed.
    const QTemporaryDir run(scratch + QStringLiteral("/launcher-XXXXXX"));
    const QString launcherFolder = run.filePath(QStringLiteral("player")) + QLatin1Char('/');
    QDir().mkpath(launcherFolder);
    const QString launcher = launcherFolder + QStringLiteral("launcher");
    if (!QFile::copy(packed, launcher))
        return std::nullopt;
    const QString client = launcherFolder + QStringLiteral("GameClient%1/").arg(kChannel);
    Sync();
    TStartedProgram program(launcher, LauncherEnvironment(run.path()));
    // The launcher's startup is not counted; this clock only enforces one 60-second deadline
    // shared by both waits.
    QElapsedTimer clock;
    clock.start();
    if (!WaitForFile(client + QStringLiteral("mod_fgbrel.zip"), clock))
        return std::nullopt;
    QElapsedTimer transfer;
    transfer.start();
    // CpuSeconds reads only the launcher's own process, all of its threads, not the processes it
    // starts.
    const double cpuAtStart = CpuSeconds(program.ProcessId());
    if (!WaitForFile(zelto::InstallMarkerPath(client), clock))
        return std::nullopt;
    return TTransferFigures { double(transfer.nsecsElapsed()) / 1e9, CpuSeconds(program.ProcessId()) - cpuAtStart };
}

// Counts only children that have ended and been waited for; the launchers reaped by
// TStartedProgram are included too, which is why Curl uses a difference of two readings.
double ChildrenCpuSeconds()
{
    rusage usage {};
    getrusage(RUSAGE_CHILDREN, &usage);
    const auto seconds = [](const timeval &time) { return double(time.tv_sec) + double(time.tv_usec) / 1e6; };
    return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

std::optional<TTransferFigures> Curl(const QString &url, const QString &scratch)
{
    const QString local = scratch + QStringLiteral("/curl.bin");
    // Removed before the run so curl writes a new file, and removed again afterwards so the
    // scratch folder does not fill up.
    QFile::remove(local);
    Sync();
    const double cpuBefore = ChildrenCpuSeconds();
    QElapsedTimer clock;
    clock.start();
    QProcess curl;
    // -s keeps curl quiet and -f makes an HTTP error a nonzero exit status, which turns into
    // nothing here.
    curl.start(QStringLiteral("curl"), { QStringLiteral("-sf"), QStringLiteral("-o"), local, url });
    if (!curl.waitForFinished(-1) || curl.exitCode() != 0)
        return std::nullopt;
    // curl's wall time includes starting its process, while the launcher's wall time does not.
    const TTransferFigures figures { double(clock.nsecsElapsed()) / 1e9, ChildrenCpuSeconds() - cpuBefore };
    QFile::remove(local);
    return figures;
}

} // namespace

int main(int argc, char **argv)
{
    TakeQuickOption(argc, argv);
    QCoreApplication app(argc, argv);
    // 512 MiB normally, or 64 MiB with --quick.
    const qint64 packageBytes = FullOrQuick(qint64(512) << 20, qint64(64) << 20);
    const int runs = FullOrQuick(5, 3);
    // One simulator serves every run of both programs.
    const TSimulatorProcess simulator(Scenario(packageBytes));
    // On the disk, where players keep their games, rather than in memory.
    const QTemporaryDir scratch(QCoreApplication::applicationDirPath() + QStringLiteral("/install-XXXXXX"));
    const QString packed = scratch.filePath(QStringLiteral("launcher"));
    zelto::TLauncherConfiguration record;
    record.sTitle.SetText(QStringLiteral(u"安装测速"));
    record.ServerListURL.SetText(simulator.BaseUrl() + QStringLiteral("/gsl/gateway"));
    record.nGMChannel = kChannel;
    if (!PackLauncher(packed, record)) {
        std::fprintf(stderr, "cannot pack the launcher\n");
        return 1;
    }
    std::vector<double> launcherWall, launcherCpu, curlWall, curlCpu;
    // The runs take turns so that any drift in disk or server speed affects both programs alike.
    for (int i = 0; i < runs; ++i) {
        const std::optional<TTransferFigures> ours = LauncherInstall(packed, scratch.path());
        const std::optional<TTransferFigures> peer = Curl(simulator.BaseUrl() + kPackagePath, scratch.path());
        if (!ours || !peer) {
            // Names curl only if the launcher succeeded; when both fail, it names the launcher.
            std::fprintf(stderr, "%s did not fetch the package\n", ours ? "curl" : "the launcher");
            return 1;
        }
        std::printf("RUN %d: launcher %.3f s wall, %.3f s CPU; curl %.3f s wall, %.3f s CPU\n", i + 1, ours->wallSeconds,
            ours->cpuSeconds, peer->wallSeconds, peer->cpuSeconds);
        launcherWall.push_back(ours->wallSeconds);
        launcherCpu.push_back(ours->cpuSeconds);
        curlWall.push_back(peer->wallSeconds);
        curlCpu.push_back(peer->cpuSeconds);
    }
    // A ratio of medians, not a median of ratios: launcher medians of 2.0 s against curl's 1.6 s
    // give 1.25.
    const double wallRatio = Median(launcherWall) / Median(curlWall);
    const double cpuRatio = Median(launcherCpu) / Median(curlCpu);
    std::printf("INSTALL %.0f MiB: launcher %.3f s wall, %.3f s CPU; curl %.3f s wall, %.3f s CPU (medians of %d); "
                "ratios %.2f wall, %.2f CPU\n",
        double(packageBytes) / kMiB, Median(launcherWall), Median(launcherCpu), Median(curlWall), Median(curlCpu), runs,
        wallRatio, cpuRatio);
    PrintResult("launcher_install.size", double(packageBytes) / kMiB, "MiB");
    // The run count is a plain number, so it has no unit.
    PrintResult("launcher_install.runs", runs);
    // Medians are in seconds; they are multiplied by 1000 for ms.
    PrintResult("launcher_install.ours", Median(launcherWall) * 1000, "ms");
    PrintResult("launcher_install.peer", Median(curlWall) * 1000, "ms");
    PrintResult("launcher_install.ratio", wallRatio);
    PrintResult("launcher_install.ours_cpu", Median(launcherCpu) * 1000, "ms");
    PrintResult("launcher_install.peer_cpu", Median(curlCpu) * 1000, "ms");
    PrintResult("launcher_install.cpu_ratio", cpuRatio);
    return 0;
}
