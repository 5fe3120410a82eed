// The launcher's start with the default skin against a bare Qt Widgets window of the same size
// (zelto-bare-window), both started as whole processes in turn, 10 times each: the time from
// starting the process to its first paint (the line each then writes), as medians, and their
// ratio. Also the launcher's resident memory at its first paint, and the proportional memory
// (PSS) of the launcher and its browser helper processes once the notice page has loaded.
#include "BenchMode.h"
#include "BenchResults.h"
#include "LauncherProcess.h"

#include <QCoreApplication>
#include <QTemporaryDir>
#include <QThread>

#include <cstdio>

namespace {

const QByteArray kLauncherPainted = QStringLiteral(u"主窗口已绘制").toUtf8();
const QByteArray kNoticeLoaded = QStringLiteral(u"公告页已载入").toUtf8();
const QByteArray kBarePainted = "painted";
constexpr int kSettleMs = 1000; // the page is painted, and the helpers settle, after it has loaded

} // namespace

int main(int argc, char **argv)
{
    using namespace zelto::bench;
    TakeQuickOption(argc, argv);
    QCoreApplication app(argc, argv);
    const int starts = FullOrQuick(10, 3);
    const QTemporaryDir folder;
    const QString launcher = folder.filePath(QStringLiteral("launcher"));
    zelto::TLauncherConfiguration record;
    record.sTitle.SetText(QStringLiteral(u"启动测速"));
    record.ServerListURL.SetText(QStringLiteral("local"));
    if (!PackLauncher(launcher, record)) {
        std::fprintf(stderr, "cannot pack the launcher\n");
        return 1;
    }
    const QProcessEnvironment environment = LauncherEnvironment(folder.path());

    std::vector<double> launcherMs, bareMs, residentMiB;
    double wholeMiB = 0;
    for (int i = 0; i < starts; ++i) {
        {
            TStartedProgram run(launcher, environment);
            const std::optional<double> painted = run.WaitForLine(kLauncherPainted);
            if (!painted) {
                std::fprintf(stderr, "the launcher's window was not painted\n");
                return 1;
            }
            launcherMs.push_back(*painted);
            residentMiB.push_back(double(ProcKilobytes(run.ProcessId(), "status", "VmRSS:")) / 1024);
            if (i == 0 && run.WaitForLine(kNoticeLoaded)) {
                QThread::msleep(kSettleMs);
                qint64 pss = 0;
                for (qint64 pid : run.Family())
                    pss += ProcKilobytes(pid, "smaps_rollup", "Pss:");
                wholeMiB = double(pss) / 1024;
            }
        }
        TStartedProgram bare(QStringLiteral(ZELTO_BIN_DIR "/bench/zelto-bare-window"), environment);
        const std::optional<double> painted = bare.WaitForLine(kBarePainted);
        if (!painted) {
            std::fprintf(stderr, "the bare window was not painted\n");
            return 1;
        }
        bareMs.push_back(*painted);
    }
    const double ours = Median(launcherMs);
    const double peer = Median(bareMs);
    std::printf("START launcher %.1f ms, bare window %.1f ms (medians of %d), ratio %.2f; %.1f MiB resident at the "
                "first paint, %.1f MiB PSS in all with the notice page\n",
        ours, peer, starts, ours / peer, Median(residentMiB), wholeMiB);
    PrintResult("launcher_start.ours", ours, "ms");
    PrintResult("launcher_start.peer", peer, "ms");
    PrintResult("launcher_start.ratio", ours / peer);
    PrintResult("launcher_start.starts", starts);
    PrintResult("launcher_start.memory", Median(residentMiB), "MiB");
    PrintResult("launcher_start.whole_memory", wholeMiB, "MiB");
    return wholeMiB > 0 ? 0 : 1;
}
