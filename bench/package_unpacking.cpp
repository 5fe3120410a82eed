// Unpacking a client package: a zip of 2,000 files (500 MiB of content) through the launcher's
// package unpacking against bsdtar -xf of the same file, warm cache. Before that, the peak
// resident memory (VmHWM) of the unpacking alone for a 100 MiB and a 500 MiB package: it must
// stay flat as the package grows.
#include "BenchMode.h"
#include "PackageBench.h"

#include "update/PackageUnpacking.h"

#include <archive.h>
#include <archive_entry.h>

#include <QDir>
#include <QProcess>
#include <QTemporaryDir>

#include <atomic>
#include <cstdio>

namespace {

// 256 << 10 is 262,144 bytes. A 500 MiB package therefore holds 524288000 / 262144 = 2000 entries.
constexpr qint64 kEntrySize = 256 << 10;
constexpr char kPeakOption[] = "--unpack-peak";

qint64 g_largePackage = 0;
QString g_package;
QString g_target;

// Text-like content that deflates to about two thirds, as game resources do.
QByteArray EntryContent(quint32 &state)
{
    // The alphabet has 32 letters, so the top 5 bits of the 32-bit state (>> 27) always index 0 to
    // 31.
    static const char alphabet[] = "abcdefghijklmnopqrstuvwxyz012345";
    // Left uninitialized because the loop below overwrites every byte.
    QByteArray bytes(kEntrySize, Qt::Uninitialized);
    for (char &byte : bytes)
        byte = alphabet[(state = state * 1664525 + 1013904223) >> 27];
    return bytes;
}

// A zip of folders of 256 KiB files, `total` bytes of content in all.
QString WritePackage(const QString &path, qint64 total)
{
    archive *writer = archive_write_new();
    archive_write_set_format_zip(writer);
    if (archive_write_open_filename(writer, QFile::encodeName(path).constData()) != ARCHIVE_OK)
        qFatal("cannot write %s", qPrintable(path));
    // A fixed seed gives the same package on every run. The state carries over between entries, so
    // each entry's content differs.
    quint32 state = 12345;
    archive_entry *entry = archive_entry_new();
    // Rounds the total up to whole entries. 500 MiB gives exactly 2000 entries, while 300 KiB
    // would give 2 entries and 512 KiB of content.
    for (qint64 index = 0; index * kEntrySize < total; ++index) {
        const QByteArray content = EntryContent(state);
        // Puts 100 files per folder. Entry 1234 becomes res12/file1234.dat, and 2000 entries fill
        // res00 to res19.
        const QByteArray name = QStringLiteral("res%1/file%2.dat").arg(index / 100, 2, 10, QLatin1Char('0')).arg(index).toUtf8();
        // One entry object is reused and cleared each time, so no field from the previous file
        // carries over.
        archive_entry_clear(entry);
        archive_entry_set_pathname(entry, name.constData());
        archive_entry_set_filetype(entry, AE_IFREG);
        archive_entry_set_perm(entry, 0644);
        archive_entry_set_size(entry, content.size());
        archive_write_header(writer, entry);
        archive_write_data(writer, content.constData(), size_t(content.size()));
    }
    archive_entry_free(entry);
    // The archive is checked only here, where buffered data is flushed and a write error becomes
    // visible.
    if (archive_write_close(writer) != ARCHIVE_OK)
        qFatal("cannot write %s", qPrintable(path));
    archive_write_free(writer);
    return path;
}

bool Unpack(const QString &package, const QString &folder)
{
    std::atomic<qint64> percent { 0 }; // as the package's progress counter takes it
    zelto::TUnpackEvents events;
    events.OnFilePercent = [&percent](int value) { percent = value; };
    return zelto::UnpackPackage(package, folder, events);
}

void Bsdtar(const QString &package, const QString &folder)
{
    // bsdtar -C needs the folder to exist, and EmptyTarget removes it before each run.
    QDir().mkpath(folder);
    QProcess process;
    process.start(QStringLiteral("bsdtar"), { QStringLiteral("-xf"), package, QStringLiteral("-C"), folder });
    if (!process.waitForFinished(-1) || process.exitCode() != 0)
        qFatal("bsdtar failed");
}

// Removes the whole output folder, so each run unpacks into a target that does not exist yet.
void EmptyTarget() { QDir(g_target).removeRecursively(); }

void BM_UnpackPackage(benchmark::State &state)
{
    zelto::bench::RunsFromScratch(state, g_largePackage, EmptyTarget, [&state] {
        if (!Unpack(g_package, g_target))
            state.SkipWithError("the package was not unpacked");
    });
}

void BM_Bsdtar(benchmark::State &state)
{
    zelto::bench::RunsFromScratch(state, g_largePackage, EmptyTarget, [] { Bsdtar(g_package, g_target); });
}

} // namespace

int main(int argc, char **argv)
{
    using namespace zelto::bench;
    TakeQuickOption(argc, argv);
    QCoreApplication app(argc, argv);
    // A peak child only unpacks the package and folder it was given, then returns.
    if (const std::optional<int> status = RunAsPeakChild(argc, argv, kPeakOption, Unpack))
        return *status;
    g_largePackage = FullOrQuick(qint64(500) << 20, qint64(50) << 20);
    const qint64 smallPackage = FullOrQuick(qint64(100) << 20, qint64(10) << 20);
    const QTemporaryDir folder;
    // Both packages are written once before any timing. Every run of both benchmarks reads the
    // same large.zip, so after the first read it is in the page cache.
    g_package = WritePackage(folder.filePath(QStringLiteral("large.zip")), g_largePackage);
    g_target = folder.filePath(QStringLiteral("out"));
    const QString small = WritePackage(folder.filePath(QStringLiteral("small.zip")), smallPackage);
    const bool peaks = MeasureAndPrintPeaks("package_unpacking", "unpacking",
        { smallPackage, { QLatin1String(kPeakOption), small, folder.filePath(QStringLiteral("peak-small")) } },
        { g_largePackage, { QLatin1String(kPeakOption), g_package, folder.filePath(QStringLiteral("peak-large")) } });
    // The peak runs' output is deleted so that only the packages and the benchmark target take up
    // disk space.
    QDir(folder.filePath(QStringLiteral("peak-small"))).removeRecursively();
    QDir(folder.filePath(QStringLiteral("peak-large"))).removeRecursively();
    // Rounds up in the same way as the loop in WritePackage: (524288000 + 262143) / 262144 = 2000
    // files.
    PrintResult("package_unpacking.files", double((g_largePackage + kEntrySize - 1) / kEntrySize), "files");
    const int ratio = RunAndPrintRatio(argc, argv, "package_unpacking", { "BM_UnpackPackage", BM_UnpackPackage },
        { "BM_Bsdtar", BM_Bsdtar }, "package unpacking / bsdtar -xf", [](benchmark::internal::Benchmark *registered) {
            registered->Unit(benchmark::kMillisecond)->Iterations(FullOrQuick(3, 1));
        });
    // A failed peak measurement makes the exit status 1 whatever the ratio returned.
    return peaks ? ratio : 1;
}
