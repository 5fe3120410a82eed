#pragma once

// What the package and download benchmarks share: runs that start from an empty target, and
// the peak resident memory (VmHWM) of one operation, measured in a child run of the bench
// program itself, so that neither the benchmark's other runs nor its fixtures count.
#include "BenchResults.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QFile>
#include <QProcess>
#include <QStringList>

#include <cstdio>
#include <optional>
#include <vector>

namespace zelto::bench {

// Runs `work` once an iteration after `reset`, which is not timed; `bytes` an iteration.
template <typename Reset, typename Work>
void RunsFromScratch(benchmark::State &state, qint64 bytes, Reset reset, Work work)
{
    for (auto _ : state) {
        state.PauseTiming();
        reset();
        state.ResumeTiming();
        work();
    }
    state.SetBytesProcessed(state.iterations() * bytes);
}

inline constexpr char kPeakLinePrefix[] = "VmHWM ";

inline qint64 PeakResidentKilobytes()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray &line : status.readAll().split('\n')) {
        if (line.startsWith("VmHWM:"))
            return line.mid(6).trimmed().split(' ').first().toLongLong();
    }
    return -1;
}

// The child's side: what it prints once its operation is done.
inline void PrintPeakLine() { std::printf("%s%lld\n", kPeakLinePrefix, static_cast<long long>(PeakResidentKilobytes())); }

// The child's whole run when this program was started as `option` FIRST SECOND: `operation`
// on the two arguments, then its peak; its exit status. Nothing when started otherwise.
template <typename Operation>
std::optional<int> RunAsPeakChild(int argc, char **argv, const char *option, Operation operation)
{
    if (argc != 4 || qstrcmp(argv[1], option) != 0)
        return std::nullopt;
    const bool done = operation(QString::fromLocal8Bit(argv[2]), QString::fromLocal8Bit(argv[3]));
    PrintPeakLine();
    return done ? 0 : 1;
}

// Runs this program with `arguments`; the peak its child run printed, in KiB, or -1.
inline qint64 ChildPeakKilobytes(const QStringList &arguments)
{
    QProcess child;
    child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    child.start(QCoreApplication::applicationFilePath(), arguments);
    if (!child.waitForFinished(-1) || child.exitCode() != 0)
        return -1;
    for (const QByteArray &line : child.readAllStandardOutput().split('\n')) {
        if (line.startsWith(kPeakLinePrefix))
            return line.mid(int(sizeof kPeakLinePrefix) - 1).toLongLong();
    }
    return -1;
}

// One input of the peak measurement: its size, and the arguments of the child run that
// processes it alone.
struct TPeakInput {
    qint64 bytes;
    QStringList arguments;
};

// The operation's peak for a small and a large input, which must stay flat as the input
// grows; for bench/run as results `key`.small_size, .small_peak, .size and .large_peak (MiB).
// A peak depends on how the threads happen to be scheduled (buffers fill while the thread that
// empties them waits), so each figure is the median of a few runs, the two inputs in turn.
// False when a child run failed.
inline bool MeasureAndPrintPeaks(const std::string &key, const char *operation, const TPeakInput &small,
                                 const TPeakInput &large)
{
    constexpr int kRuns = 3;
    std::vector<double> smallPeaks, largePeaks;
    for (int run = 0; run < kRuns; ++run) {
        const qint64 smallPeak = ChildPeakKilobytes(small.arguments);
        const qint64 largePeak = ChildPeakKilobytes(large.arguments);
        if (smallPeak < 0 || largePeak < 0) {
            std::fprintf(stderr, "%s: a peak run failed\n", operation);
            return false;
        }
        smallPeaks.push_back(double(smallPeak) / 1024);
        largePeaks.push_back(double(largePeak) / 1024);
    }
    const double smallPeak = Median(smallPeaks);
    const double largePeak = Median(largePeaks);
    std::printf("PEAK %s VmHWM (median of %d): %.0f MiB input %.1f MiB, %.0f MiB input %.1f MiB\n", operation, kRuns,
                double(small.bytes) / kMiB, smallPeak, double(large.bytes) / kMiB, largePeak);
    PrintResult(key + ".small_size", double(small.bytes) / kMiB, "MiB");
    PrintResult(key + ".small_peak", smallPeak, "MiB");
    PrintResult(key + ".size", double(large.bytes) / kMiB, "MiB");
    PrintResult(key + ".large_peak", largePeak, "MiB");
    return true;
}

} // namespace zelto::bench
