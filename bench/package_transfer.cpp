// Downloading a client package from zelto-opsim running in a process of its own, on loopback:
// - a 1 GiB file: the launcher's package transfer (parallel segments) against curl;
// - the same file with every connection capped at 8 MiB/s, as real content servers and lines
//   cap them: against aria2c -x 8 -s 8, against the transfer over one connection, and against
//   curl;
// - the peak resident memory (VmHWM) of the transfer alone for a 256 MiB and a 1 GiB file;
// - a capped transfer killed at 40 % and started again: what the server sent in all, as a share
//   of the file.
#include "BenchMode.h"
#include "PackageBench.h"
#include "SimulatorProcess.h"

#include "update/PackageTransfer.h"
#include "update/SegmentState.h"

#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>

#include <cstdio>

namespace {

using zelto::TTransferSettings;

// Marks a child run that only transfers one file so its peak memory can be read. main hands it to
// RunAsPeakChild, and MeasureResumedShare starts this same program with it to get a transfer it
// can kill.
constexpr char kPeakOption[] = "--transfer-peak";
// 8 << 20 is 8,388,608 bytes a second. It is sent to the simulator as the "slow" fault on kCapped
// only.
constexpr qint64 kCapBytesPerSecond = 8 << 20;
// kLarge and kCapped are served at the same size, g_largeFile, and differ only in the cap. kSmall
// is used only for the smaller peak measurement.
const QString kLarge = QStringLiteral("/files/large.bin");
const QString kCapped = QStringLiteral("/files/capped.bin");
const QString kSmall = QStringLiteral("/files/small.bin");

// Set once in main before any benchmark runs. It is the size of both large files, the byte count
// given to RunsFromScratch and the base of the 40 % mark.
qint64 g_largeFile = 0;
QString g_base;
// Every timed run and the resumed run write to this one path, so RemoveLocalFile must clear it
// between runs.
QString g_local;

// Returns true only when TransferWithResumption ends as Complete. A TTransferError is reported and
// turned into false so that one bad run does not end the process; other exceptions are not caught.
bool Transfer(const QString &url, const QString &local, const TTransferSettings &settings = zelto::PackageTransferSettings())
{
    zelto::TTransferEvents events;
    qint64 done = 0; // as the package's progress counter takes it
    events.OnProgress = [&done](qint64 held, qint64) { done = held; };
    try {
        return zelto::TransferWithResumption(url, local, events, settings) == zelto::TTransferEnd::Complete;
    } catch (const zelto::TTransferError &error) {
        std::fprintf(stderr, "transfer failed: %s\n", error.what());
        return false;
    }
}

// A function with a default argument still has three parameters in its type, so this two-parameter
// wrapper is what can be passed on as the peak child's work.
bool PeakTransfer(const QString &url, const QString &local) { return Transfer(url, local); }

// Waits with no timeout. A tool that fails to start, crashes or exits non-zero stops the whole
// benchmark program through qFatal and shows the tool's stderr.
void RunTool(const QString &program, const QStringList &arguments)
{
    QProcess process;
    process.start(program, arguments);
    if (!process.waitForFinished(-1) || process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0)
        qFatal("%s failed: %s", qPrintable(program), process.readAllStandardError().constData());
}

// With -f, curl exits non-zero on an HTTP error status, so RunTool treats a refused file as a
// failure.
void Curl(const QString &path) { RunTool(QStringLiteral("curl"), { QStringLiteral("-sf"), QStringLiteral("-o"), g_local, g_base + path }); }

// -d and -o split g_local into folder and name. The overwrite and renaming options keep aria2c
// writing to exactly that path even if a file is already there.
void Aria2(const QString &path)
{
    const QFileInfo local(g_local);
    RunTool(QStringLiteral("aria2c"), { QStringLiteral("-q"), QStringLiteral("-x"), QStringLiteral("8"), QStringLiteral("-s"),
                                          QStringLiteral("8"), QStringLiteral("--file-allocation=none"),
                                          QStringLiteral("--allow-overwrite=true"), QStringLiteral("--auto-file-renaming=false"),
                                          QStringLiteral("-d"), local.absolutePath(), QStringLiteral("-o"), local.fileName(),
                                          g_base + path });
}

// Clears the file, the transfer's segment state and aria2c's control file, so that no run finds a
// partial download left by the run before.
void RemoveLocalFile()
{
    QFile::remove(g_local);
    QFile::remove(zelto::SegmentStatePath(g_local));
    QFile::remove(g_local + QStringLiteral(".aria2"));
}

template <typename Work>
void TimeFromScratch(benchmark::State &state, Work work)
{
    zelto::bench::RunsFromScratch(state, g_largeFile, RemoveLocalFile, work);
}

// Unlike the external tools, a failed transfer only marks the benchmark as skipped with an error.
void OursOrFail(benchmark::State &state, const QString &path, const TTransferSettings &settings)
{
    if (!Transfer(g_base + path, g_local, settings))
        state.SkipWithError("the package did not arrive whole");
}

void BM_PackageTransfer(benchmark::State &state)
{
    TimeFromScratch(state, [&state] { OursOrFail(state, kLarge, zelto::PackageTransferSettings()); });
}
void BM_Curl(benchmark::State &state) { TimeFromScratch(state, [] { Curl(kLarge); }); }
void BM_CappedPackageTransfer(benchmark::State &state)
{
    TimeFromScratch(state, [&state] { OursOrFail(state, kCapped, zelto::PackageTransferSettings()); });
}
void BM_CappedOneConnection(benchmark::State &state)
{
    // Builds TTransferSettings with 1 as its first member and keeps the default MinSegmentBytes.
    // This is the one-connection run that the capped comparison uses.
    TimeFromScratch(state, [&state] { OursOrFail(state, kCapped, { 1, zelto::PackageTransferSettings().MinSegmentBytes }); });
}
void BM_CappedAria2(benchmark::State &state) { TimeFromScratch(state, [] { Aria2(kCapped); }); }
void BM_CappedCurl(benchmark::State &state) { TimeFromScratch(state, [] { Curl(kCapped); }); }

// A transfer in a child run, killed once the server has sent 40 % of the file, then started
// again here to the end: the server's bytes in all over the file's size.
bool MeasureResumedShare(const zelto::bench::TSimulatorProcess &simulator)
{
    RemoveLocalFile();
    // The simulator's count for a path grows across runs, so all later figures are differences
    // from this value.
    const qint64 before = simulator.BytesSent(kCapped);
    QProcess child;
    child.start(QCoreApplication::applicationFilePath(), { QLatin1String(kPeakOption), g_base + kCapped, g_local });
    // Polls every 20 ms. For a 1 GiB file the threshold is 1073741824 * 4 / 10 = 429,496,729
    // bytes. The loop also stops if the child ends on its own first.
    while (simulator.BytesSent(kCapped) - before < g_largeFile * 4 / 10 && child.state() == QProcess::Running)
        QThread::msleep(20);
    // On Unix, kill() sends SIGKILL, so the child leaves only what it had already written to disk.
    child.kill();
    child.waitForFinished();
    const bool done = Transfer(g_base + kCapped, g_local);
    // For example, 430 MiB sent before the kill and 620 MiB after, for a 1024 MiB file, gives 1050
    // / 1024 ≈ 102.5 %. Anything over 100 % was sent twice.
    const double share = double(simulator.BytesSent(kCapped) - before) / double(g_largeFile);
    std::printf("RESUMED killed at 40 %%, started again: the server sent %.1f %% of the file in all\n", share * 100);
    zelto::bench::PrintResult("package_transfer.resumed_share", share * 100, "%");
    RemoveLocalFile();
    // Only completion decides the result. The share is reported and never checked.
    return done;
}

QJsonObject GeneratedFile(const QString &path, qint64 size, const QJsonObject &fault = {})
{
    // QJsonValue keeps numbers as double, which is exact for sizes up to 2^53, so 1 GiB is stored
    // exactly.
    QJsonObject file { { "path", path }, { "generate", double(size) } };
    if (!fault.isEmpty())
        file.insert("fault", fault);
    return file;
}

} // namespace

int main(int argc, char **argv)
{
    using namespace zelto::bench;
    TakeQuickOption(argc, argv);
    QCoreApplication app(argc, argv);
    // Must come before the simulator is built. A peak child only transfers and returns its own
    // status.
    if (const std::optional<int> status = RunAsPeakChild(argc, argv, kPeakOption, PeakTransfer))
        return *status;
    g_largeFile = FullOrQuick(qint64(1) << 30, qint64(64) << 20);
    const qint64 smallFile = FullOrQuick(qint64(256) << 20, qint64(16) << 20);
    const QJsonObject cap { { "kind", "slow" }, { "bytesPerSecond", double(kCapBytesPerSecond) } };
    const TSimulatorProcess simulator(QJsonObject { { "updates",
        QJsonObject { { "files", QJsonArray { GeneratedFile(kLarge, g_largeFile), GeneratedFile(kCapped, g_largeFile, cap),
                                     GeneratedFile(kSmall, smallFile) } } } } });
    g_base = simulator.BaseUrl();
    const QTemporaryDir folder(QCoreApplication::applicationDirPath() + QStringLiteral("/transfer-XXXXXX")); // on the disk
    g_local = folder.filePath(QStringLiteral("large.bin"));
    const QString small = folder.filePath(QStringLiteral("small.bin"));
    bool measured = MeasureAndPrintPeaks("package_transfer", "package transfer",
        { smallFile, { QLatin1String(kPeakOption), g_base + kSmall, small } },
        { g_largeFile, { QLatin1String(kPeakOption), g_base + kLarge, g_local } });
    QFile::remove(small);
    QFile::remove(zelto::SegmentStatePath(small));
    // MeasureResumedShare is written first so that it still runs when the peak measurement has
    // failed.
    measured = MeasureResumedShare(simulator) && measured;

    const int iterations = FullOrQuick(3, 1);
    for (const TNamedBenchmark &each : { TNamedBenchmark { "BM_PackageTransfer", BM_PackageTransfer }, { "BM_Curl", BM_Curl } })
        benchmark::RegisterBenchmark(each.name, each.function)->UseRealTime()->Unit(benchmark::kMillisecond)->Iterations(iterations);
    // Capped runs take their time from the cap, not from the machine: one each.
    for (const TNamedBenchmark &each : { TNamedBenchmark { "BM_CappedPackageTransfer", BM_CappedPackageTransfer },
             { "BM_CappedAria2", BM_CappedAria2 }, { "BM_CappedOneConnection", BM_CappedOneConnection },
             { "BM_CappedCurl", BM_CappedCurl } })
        benchmark::RegisterBenchmark(each.name, each.function)->UseRealTime()->Unit(benchmark::kMillisecond)->Iterations(1);
    ResultReporter reporter;
    RunBenchmarks(argc, argv, reporter);
    // Each failed comparison or measurement sets failed to 1. The process returns 0 only when all
    // of them succeed.
    int failed = measured ? 0 : 1;
    failed |= !PrintComparison(reporter, "package_transfer", "BM_PackageTransfer", "BM_Curl", "package transfer / curl");
    failed |= !PrintComparison(reporter, "capped_aria2", "BM_CappedPackageTransfer", "BM_CappedAria2",
        "capped: package transfer / aria2c -x 8 -s 8");
    failed |= !PrintComparison(reporter, "capped_single", "BM_CappedPackageTransfer", "BM_CappedOneConnection",
        "capped: package transfer / one connection");
    failed |= !PrintComparison(reporter, "capped_curl", "BM_CappedPackageTransfer", "BM_CappedCurl", "capped: package transfer / curl");
    return failed;
}
