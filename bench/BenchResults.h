#pragma once

// What the bench programs report: Google Benchmark's own table for the reader and, for
// bench/run, which assembles bench/REPORT.md from them, result lines "RESULT key=value unit".
// A program that compares itself with a peer prints the ratio of the two real times too.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

namespace zelto::bench {

inline double Median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values.empty() ? 0 : values[values.size() / 2];
}

// One benchmark's real time an iteration, and its counters (bytes_per_second among them).
struct TFigure {
    double realTime = 0;
    std::string timeUnit;
    std::map<std::string, double> counters;
};

class ResultReporter : public benchmark::ConsoleReporter {
public:
    // Without colour codes, which would stand before the result lines that follow the table.
    ResultReporter() : ConsoleReporter(OO_Tabular) {}

    void ReportRuns(const std::vector<Run> &runs) override
    {
        for (const Run &run : runs) {
            // With --benchmark_repetitions the median stands for the benchmark; a run that
            // failed stands for nothing.
            if (run.error_occurred || (run.run_type == Run::RT_Aggregate && run.aggregate_name != "median"))
                continue;
            TFigure &figure = m_figures[NameOf(run)];
            figure.realTime = run.GetAdjustedRealTime();
            figure.timeUnit = benchmark::GetTimeUnitString(run.time_unit);
            for (const auto &[name, counter] : run.counters)
                figure.counters[name] = counter.value;
        }
        ConsoleReporter::ReportRuns(runs);
    }

    // `name` is "BM_Name", or "BM_Name/10000" for a benchmark with an argument; null when it
    // did not run or failed.
    const TFigure *Find(const std::string &name) const
    {
        const auto it = m_figures.find(name);
        return it == m_figures.end() ? nullptr : &it->second;
    }

private:
    static std::string NameOf(const Run &run)
    {
        const benchmark::BenchmarkName &name = run.run_name;
        return name.args.empty() ? name.function_name : name.function_name + "/" + name.args;
    }

    std::map<std::string, TFigure> m_figures;
};

inline void RunBenchmarks(int argc, char **argv, ResultReporter &reporter)
{
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
}

// `unit` is empty for a plain number (a ratio).
inline void PrintResult(const std::string &key, double value, const std::string &unit = {})
{
    std::printf("RESULT %s=%.3f%s%s\n", key.c_str(), value, unit.empty() ? "" : " ", unit.c_str());
}

inline constexpr double kMiB = 1024.0 * 1024.0;

// The benchmark's real time as `key`, and its throughput as `key`_rate when it counts bytes;
// false when it did not run.
inline bool PrintTime(const ResultReporter &reporter, const std::string &key, const std::string &benchmark)
{
    const TFigure *figure = reporter.Find(benchmark);
    if (!figure) {
        std::fprintf(stderr, "%s did not run\n", benchmark.c_str());
        return false;
    }
    PrintResult(key, figure->realTime, figure->timeUnit);
    if (const auto rate = figure->counters.find("bytes_per_second"); rate != figure->counters.end())
        PrintResult(key + "_rate", rate->second / kMiB, "MiB/s");
    return true;
}

// The ratio of the subject's real time to the reference's, for a person, and as results
// `key`.ours, `key`.peer and `key`.ratio; false when either did not run.
inline bool PrintComparison(const ResultReporter &reporter, const std::string &key, const char *subject,
                            const char *reference, const char *label)
{
    const TFigure *ours = reporter.Find(subject);
    const TFigure *peer = reporter.Find(reference);
    if (!ours || !peer || peer->realTime <= 0) {
        std::fprintf(stderr, "ratio %s: %s or %s did not run\n", label, subject, reference);
        return false;
    }
    const double ratio = ours->realTime / peer->realTime;
    std::printf("RATIO %s: %.3f (%s %.3f / %s %.3f)\n", label, ratio, subject, ours->realTime, reference, peer->realTime);
    PrintTime(reporter, key + ".ours", subject);
    PrintTime(reporter, key + ".peer", reference);
    PrintResult(key + ".ratio", ratio);
    return true;
}

using TBenchmarkFunction = void (*)(benchmark::State &);

struct TNamedBenchmark {
    const char *name;
    TBenchmarkFunction function;
};

// Registers `subject` and `reference` with the same `settings`, runs the program's
// benchmarks and prints, last, their ratio. Both are timed in real time, so that throughputs
// count a peer that runs as a process of its own too.
template <typename Settings>
int RunAndPrintRatio(int argc, char **argv, const std::string &key, TNamedBenchmark subject, TNamedBenchmark reference,
                     const char *label, Settings settings)
{
    for (const TNamedBenchmark &each : { subject, reference })
        settings(benchmark::RegisterBenchmark(each.name, each.function)->UseRealTime());
    ResultReporter reporter;
    RunBenchmarks(argc, argv, reporter);
    return PrintComparison(reporter, key, subject.name, reference.name, label) ? 0 : 1;
}

} // namespace zelto::bench
