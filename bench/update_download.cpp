// An update tool's HTTP transfer of a 1 GiB file from the simulator against curl fetching the
// same file in the same run. Before that, the tool's peak resident memory (VmHWM) for a
// 256 MiB and a 1 GiB file: it must not grow with the file, the body goes straight to disk.
#include "BenchMode.h"
#include "PackageBench.h"

#include "OpSim.h"
#include "update/uUpdateTools.h"

#include <QCoreApplication>
#include <QFile>
#include <QJsonArray>
#include <QProcess>
#include <QTemporaryDir>

#include <cstdio>

namespace {

constexpr char kPeakOption[] = "--download-peak";

std::unique_ptr<zelto::opsim::OpSim> g_simulator;
QString g_folder;
qint64 g_largeFile = 0;

QString FileUrl(qint64 size) { return g_simulator->BaseUrl() + QStringLiteral("/files/%1.bin").arg(size); }

bool ToolDownload(const QString &url, qint64 size)
{
    zelto::TUpdateItem item;
    item.Url = url;
    const auto tool = zelto::TUpdateTool::CreateTool(item);
    const bool whole = tool->DoDownload() && QFile(tool->FTempFileName).size() == size;
    QFile::remove(tool->FTempFileName);
    return whole;
}

void BM_UpdateToolDownload(benchmark::State &state)
{
    for (auto _ : state)
        if (!ToolDownload(FileUrl(g_largeFile), g_largeFile))
            state.SkipWithError("the download failed");
    state.SetBytesProcessed(state.iterations() * g_largeFile);
}

void BM_Curl(benchmark::State &state)
{
    for (auto _ : state) {
        QProcess curl;
        curl.start(QStringLiteral("curl"), {"-sS", "-o", g_folder + "/curl.bin", FileUrl(g_largeFile)});
        if (!curl.waitForFinished(-1) || curl.exitCode() != 0)
            state.SkipWithError("curl failed");
    }
    state.SetBytesProcessed(state.iterations() * g_largeFile);
}

zelto::bench::TPeakInput PeakInput(qint64 size)
{
    return { size, { QLatin1String(kPeakOption), FileUrl(size), QString::number(size) } };
}

} // namespace

int main(int argc, char **argv)
{
    using namespace zelto::bench;
    TakeQuickOption(argc, argv);
    QCoreApplication app(argc, argv);
    const auto download = [](const QString &url, const QString &size) { return ToolDownload(url, size.toLongLong()); };
    if (const std::optional<int> status = RunAsPeakChild(argc, argv, kPeakOption, download))
        return *status;
    // The tool's temporary files go into a folder of this run's own; the child runs inherit it.
    const QTemporaryDir dir;
    g_folder = dir.path();
    qputenv("TMPDIR", dir.path().toLocal8Bit());
    qputenv("XDG_CACHE_HOME", dir.path().toLocal8Bit());
    g_largeFile = FullOrQuick(qint64(1) << 30, qint64(64) << 20);
    const qint64 smallFile = FullOrQuick(qint64(256) << 20, qint64(16) << 20);
    QJsonArray files;
    for (const qint64 size : {smallFile, g_largeFile})
        files.append(QJsonObject{{"path", QStringLiteral("/files/%1.bin").arg(size)}, {"generate", double(size)}});
    g_simulator = std::make_unique<zelto::opsim::OpSim>(QJsonObject{{"updates", QJsonObject{{"files", files}}}});
    g_simulator->Start();
    const bool peaks = MeasureAndPrintPeaks("update_download", "update tool download", PeakInput(smallFile),
                                            PeakInput(g_largeFile));
    const int ratio = RunAndPrintRatio(argc, argv, "update_download", { "BM_UpdateToolDownload", BM_UpdateToolDownload },
        { "BM_Curl", BM_Curl }, "update tool / curl over loopback", [](benchmark::internal::Benchmark *registered) {
            registered->Unit(benchmark::kMillisecond)->Iterations(FullOrQuick(3, 1));
        });
    g_simulator.reset();
    return peaks ? ratio : 1;
}
