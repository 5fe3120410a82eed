// FileMD5 of a 256 MiB file against coreutils md5sum of the same file, warm cache.
#include "BenchMode.h"
#include "BenchResults.h"

#include "base/Digests.h"

#include <QCoreApplication>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <cstdio>

namespace {

// Set by main before the benchmarks are registered; both benchmarks read the same file.
qint64 g_fileSize = 0;
QString g_path;

QString WriteSampleFile(const QTemporaryDir &dir)
{
    const QString path = dir.filePath(QStringLiteral("sample.bin"));
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        qFatal("cannot write %s", qPrintable(path));
    // Writes whole 1 MiB chunks; the sizes main picks are whole MiB, so 256 MiB means exactly 256
    // chunks.
    QByteArray chunk(1 << 20, Qt::Uninitialized);
    quint32 state = 12345;
    for (qint64 written = 0; written < g_fileSize; written += chunk.size()) {
        for (char &byte : chunk)
            byte = char((state = state * 1664525 + 1013904223) >> 24);
        file.write(chunk);
    }
    return path;
}

QString Md5sum(const QString &path)
{
    QProcess process;
    // md5sum is run directly with the path as its argument, so each pass includes a process start.
    process.start(QStringLiteral("md5sum"), {path});
    if (!process.waitForFinished(-1) || process.exitCode() != 0)
        qFatal("md5sum failed");
    // md5sum prints 32 lowercase hex digits and then the file name; only the digits are kept and
    // uppercased so they can be compared with FileMD5's result in main.
    return QString::fromLatin1(process.readAllStandardOutput().left(32)).toUpper();
}

void BM_FileMD5(benchmark::State &state)
{
    for (auto _ : state)
        benchmark::DoNotOptimize(zelto::FileMD5(g_path));
    state.SetBytesProcessed(state.iterations() * g_fileSize);
}

void BM_Md5sum(benchmark::State &state)
{
    for (auto _ : state)
        benchmark::DoNotOptimize(Md5sum(g_path));
    state.SetBytesProcessed(state.iterations() * g_fileSize);
}

} // namespace

int main(int argc, char **argv)
{
    using namespace zelto::bench;
    TakeQuickOption(argc, argv);
    QCoreApplication app(argc, argv);
    // 256 MiB normally, or 32 MiB with --quick.
    g_fileSize = FullOrQuick(qint64(256) << 20, qint64(32) << 20);
    const QTemporaryDir dir;
    g_path = WriteSampleFile(dir);
    // Warms the cache and checks that both give the same digest.
    const QString ours = zelto::FileMD5(g_path);
    const QString theirs = Md5sum(g_path);
    std::printf("FileMD5 %s, md5sum %s\n", qPrintable(ours), qPrintable(theirs));
    // A digest mismatch ends the program with status 1 before any benchmark runs.
    if (ours != theirs)
        return 1;
    PrintResult("file_md5.size", double(g_fileSize) / kMiB, "MiB");
    return RunAndPrintRatio(argc, argv, "file_md5", { "BM_FileMD5", BM_FileMD5 }, { "BM_Md5sum", BM_Md5sum },
        "FileMD5 / md5sum", [](benchmark::internal::Benchmark *registered) {
            // A fixed iteration count (5, or 2 with --quick) is used because each pass reads the
            // whole file.
            registered->Unit(benchmark::kMillisecond)->Iterations(FullOrQuick(5, 2));
        });
}
