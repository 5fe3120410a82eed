// Downloading a client package: a 1 GiB file (generated content, streamed) from zelto-opsim on
// loopback through the launcher's package transfer against curl fetching the same file in the
// same run. Before that, the peak resident memory (VmHWM) of the transfer alone for a 256 MiB
// and a 1 GiB file: it must stay flat as the file grows.
#include "BenchMode.h"
#include "PackageBench.h"

#include "OpSim.h"
#include "update/PackageTransfer.h"

#include <QFile>
#include <QJsonArray>
#include <QProcess>
#include <QTemporaryDir>

#include <atomic>
#include <cstdio>

namespace {

constexpr char kPeakOption[] = "--transfer-peak";

qint64 g_largeFile = 0;
QString g_url;
QString g_local;

bool Transfer(const QString &url, const QString &local)
{
    std::atomic<qint64> received { 0 }; // as the package's progress counter takes it
    zelto::TTransferEvents events;
    events.OnProgress = [&received](qint64 done, qint64) { received = done; };
    try {
        return zelto::TransferWithResumption(url, local, events) == zelto::TTransferEnd::Complete;
    } catch (const zelto::TTransferError &error) {
        std::fprintf(stderr, "transfer failed: %s\n", error.what());
        return false;
    }
}

void Curl(const QString &url, const QString &local)
{
    QProcess process;
    process.start(QStringLiteral("curl"), { QStringLiteral("-sf"), QStringLiteral("-o"), local, url });
    if (!process.waitForFinished(-1) || process.exitCode() != 0)
        qFatal("curl failed");
}

void RemoveLocalFile() { QFile::remove(g_local); }

void BM_PackageTransfer(benchmark::State &state)
{
    zelto::bench::RunsFromScratch(state, g_largeFile, RemoveLocalFile, [&state] {
        if (!Transfer(g_url, g_local))
            state.SkipWithError("the package did not arrive whole");
    });
}

void BM_Curl(benchmark::State &state)
{
    zelto::bench::RunsFromScratch(state, g_largeFile, RemoveLocalFile, [] { Curl(g_url, g_local); });
}

QJsonObject GeneratedFile(const char *path, qint64 size) { return { { "path", path }, { "generate", size } }; }

} // namespace

int main(int argc, char **argv)
{
    using namespace zelto::bench;
    TakeQuickOption(argc, argv);
    QCoreApplication app(argc, argv);
    if (const std::optional<int> status = RunAsPeakChild(argc, argv, kPeakOption, Transfer))
        return *status;
    g_largeFile = FullOrQuick(qint64(1) << 30, qint64(64) << 20);
    const qint64 smallFile = FullOrQuick(qint64(256) << 20, qint64(16) << 20);
    zelto::opsim::OpSim simulator(QJsonObject { { "updates",
        QJsonObject { { "files", QJsonArray { GeneratedFile("/files/large.bin", g_largeFile), GeneratedFile("/files/small.bin", smallFile) } } } } });
    simulator.Start();
    const QTemporaryDir folder;
    g_url = simulator.BaseUrl() + QStringLiteral("/files/large.bin");
    g_local = folder.filePath(QStringLiteral("large.bin"));
    const QString small = folder.filePath(QStringLiteral("small.bin"));
    const bool peaks = MeasureAndPrintPeaks("package_transfer", "package transfer",
        { smallFile, { QLatin1String(kPeakOption), simulator.BaseUrl() + QStringLiteral("/files/small.bin"), small } },
        { g_largeFile, { QLatin1String(kPeakOption), g_url, g_local } });
    QFile::remove(small);
    const int ratio = RunAndPrintRatio(argc, argv, "package_transfer", { "BM_PackageTransfer", BM_PackageTransfer },
        { "BM_Curl", BM_Curl }, "package transfer / curl from zelto-opsim", [](benchmark::internal::Benchmark *registered) {
            registered->Unit(benchmark::kMillisecond)->Iterations(FullOrQuick(3, 1));
        });
    return peaks ? ratio : 1;
}
