// An update tool's HTTP transfer of a 1 GiB file from the simulator against curl fetching the
// same file in the same run, and the tool's peak resident memory for a 256 MiB and a 1 GiB
// file (it must not grow with the file: the body goes straight to disk).
#include "RatioReporter.h"

#include "OpSim.h"
#include "update/uUpdateTools.h"

#include <QCoreApplication>
#include <QFile>
#include <QJsonArray>
#include <QProcess>
#include <QTemporaryDir>

#include <cstdio>
#include <fstream>
#include <string>

namespace {

constexpr qint64 kMiB = 1024 * 1024;
constexpr qint64 kFileSize = 1024 * kMiB;

std::unique_ptr<zelto::opsim::OpSim> g_simulator;
QString g_folder;

QString FileUrl(qint64 size) { return g_simulator->BaseUrl() + QStringLiteral("/files/%1.bin").arg(size); }

// The process's peak resident set in KiB since the last reset.
qint64 PeakResidentKiB()
{
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);)
        if (line.rfind("VmHWM:", 0) == 0)
            return std::stoll(line.substr(6));
    return -1;
}

void ResetPeakResident() { std::ofstream("/proc/self/clear_refs") << "5"; }

bool ToolDownload(qint64 size)
{
    zelto::TUpdateItem item;
    item.Url = FileUrl(size);
    const auto tool = zelto::TUpdateTool::CreateTool(item);
    return tool->DoDownload() && QFile(tool->FTempFileName).size() == size;
}

void BM_UpdateToolDownload(benchmark::State &state)
{
    for (auto _ : state)
        if (!ToolDownload(kFileSize))
            state.SkipWithError("the download failed");
    state.SetBytesProcessed(state.iterations() * kFileSize);
}

void BM_Curl(benchmark::State &state)
{
    for (auto _ : state) {
        QProcess curl;
        curl.start(QStringLiteral("curl"), {"-sS", "-o", g_folder + "/curl.bin", FileUrl(kFileSize)});
        if (!curl.waitForFinished(-1) || curl.exitCode() != 0)
            state.SkipWithError("curl failed");
    }
    state.SetBytesProcessed(state.iterations() * kFileSize);
}

BENCHMARK(BM_UpdateToolDownload)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_Curl)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QTemporaryDir dir;
    g_folder = dir.path();
    qputenv("TMPDIR", dir.path().toLocal8Bit());
    QJsonArray files;
    for (const qint64 size : {256 * kMiB, kFileSize})
        files.append(QJsonObject{{"path", QStringLiteral("/files/%1.bin").arg(size)}, {"generate", double(size)}});
    g_simulator = std::make_unique<zelto::opsim::OpSim>(QJsonObject{{"updates", QJsonObject{{"files", files}}}});
    g_simulator->Start();
    for (const qint64 size : {256 * kMiB, kFileSize}) {
        ResetPeakResident();
        const qint64 before = PeakResidentKiB();
        const bool whole = ToolDownload(size);
        std::printf("peak resident memory, %lld MiB download: %lld KiB (%lld KiB before)%s\n", size / kMiB,
            PeakResidentKiB(), before, whole ? "" : " FAILED");
    }
    const int result = zelto::bench::RunAndPrintRatio(argc, argv, "BM_UpdateToolDownload", "BM_Curl",
        "update tool / curl, 1 GiB over loopback");
    g_simulator.reset();
    return result;
}
