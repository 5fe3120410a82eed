/*
 * Tests TransferWithResumption, which downloads a URL into a local file over several ranged
 * connections. It saves the finished ranges in a segment state file beside that file so a later
 * call can resume. It returns Complete or Cut, or throws TTransferError with a write failure. The
 * fixture starts an opsim::OpSim server with the files used below. They are a generated package,
 * one read from disk, one of a terabyte, one without validators, a chain of redirections and a
 * catalogue path served whole. Tests check the results against the Range headers and byte counts
 * the server records per path.
 */
#include "update/PackageTransfer.h"

#include "ServedContent.h"
#include "UpdateSourcesFixture.h"
#include "update/SegmentState.h"

#include <QFileInfo>

#include <algorithm>

namespace zelto::testing {
namespace {

// 64 KiB, the smallest segment; the first request asks for exactly this, bytes 0 to 65535.
constexpr qint64 kSegmentFloor = 64 * 1024;
constexpr qint64 kPackageSize = 1024 * 1024 + 17; // four segments and a bit
// Four connections with the 64 KiB floor, the settings most tests use.
const TTransferSettings kFourConnections { 4, kSegmentFloor };

// Turns JSON text into the object TFault::FromJson reads.
QJsonObject Fault(const char *json) { return QJsonDocument::fromJson(json).object(); }

class PackageTransfer : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The disk-backed file starts with numbered content 1; ChangedFileStartsOver replaces it
        // later.
        WriteFile(OnDisk(), Numbered(kPackageSize, 1));
        // Sizes are given as doubles because JSON numbers are doubles; 1 << 40 is one terabyte.
        QJsonArray files { QJsonObject { { "path", "/files/p.bin" }, { "generate", double(kPackageSize) } },
            QJsonObject { { "path", "/files/disk.bin" }, { "file", OnDisk() } },
            QJsonObject { { "path", "/files/huge.bin" }, { "generate", double(1LL << 40) } },
            QJsonObject { { "path", "/files/plain.bin" }, { "generate", double(kPackageSize) }, { "validators", false } } };
        // r1 -> r2 -> ... -> r6 -> the file: six redirections from r1, five from r2.
        for (int i = 1; i <= 6; ++i) {
            // The last link points at the real file, so r2 needs five redirections and r1 six.
            const QString next = i < 6 ? QStringLiteral("{base}/r%1").arg(i + 1) : QStringLiteral("{base}/files/p.bin");
            files.append(QJsonObject { { "path", QStringLiteral("/r%1").arg(i) }, { "text", "moved" },
                { "fault", QJsonObject { { "kind", "redirect" }, { "location", next } } } });
        }
        simulator = std::make_unique<opsim::OpSim>(QJsonObject {
            { "catalogue", QJsonObject { { "backups", QJsonArray { QJsonObject { { "path", "/whole" }, { "text", "whole document" } } } } } },
            { "updates", QJsonObject { { "files", files } } } });
        simulator->Start();
    }

    // Static, so the tests can write both the served file and local partial or state files.
    static void WriteFile(const QString &path, const QByteArray &bytes)
    {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(bytes);
    }
    QString OnDisk() const { return state.Path() + QStringLiteral("/served.bin"); }
    QString Local() const { return state.Path() + QStringLiteral("/package.zip"); }
    QString Url(const char *path) const { return simulator->BaseUrl() + QLatin1String(path); }
    TTransferEnd Transfer(const char *path, const TTransferEvents &events = {})
    {
        // Every call uses the same local file, so a second call in a test finds what the first
        // left behind.
        return TransferWithResumption(Url(path), Local(), events, kFourConnections);
    }
    // Range headers in the order the server received them.
    QList<QByteArray> RangesAsked(const QString &endpoint) const
    {
        QList<QByteArray> ranges;
        for (const opsim::TRecordedRequest &request : simulator->RequestsTo(endpoint))
            ranges << request.Header("Range");
        return ranges;
    }
    // A first attempt that ends once `bytes` of the package are in: what a launcher closed in
    // the middle leaves behind.
    void StopAfter(const char *path, qint64 bytes)
    {
        TTransferEvents events;
        qint64 done = 0;
        // The lambdas capture locals by reference; this is valid because they are called only
        // during the Transfer below.
        events.OnProgress = [&done](qint64 held, qint64) { done = held; };
        events.StopRequested = [&done, bytes] { return done >= bytes; };
        // The state file must remain after the cut, because the resuming tests start from it.
        ASSERT_EQ(Transfer(path, events), TTransferEnd::Cut);
        ASSERT_TRUE(QFileInfo::exists(SegmentStatePath(Local())));
    }

    ScopedLocalState state;
    std::unique_ptr<opsim::OpSim> simulator;
};

TEST_F(PackageTransfer, SegmentsOverSeveralConnectionsMakeTheServedFile)
{
    qint64 lastDone = -1;
    qint64 lastTotal = -1;
    TTransferEvents events;
    // Progress must never go back, and its last call must report the whole length for both values.
    events.OnProgress = [&](qint64 done, qint64 total) {
        EXPECT_GE(done, lastDone);
        lastDone = done;
        lastTotal = total;
    };
    ASSERT_EQ(Transfer("/files/p.bin", events), TTransferEnd::Complete);
    EXPECT_EQ(ReadAll(Local()), opsim::GeneratedBytes(0, kPackageSize));
    EXPECT_EQ(lastDone, kPackageSize);
    EXPECT_EQ(lastTotal, kPackageSize);
    const QList<QByteArray> ranges = RangesAsked("/files/p.bin");
    EXPECT_EQ(ranges.first(), "bytes=0-65535"); // the first answer tells the length
    // 1048593 bytes cannot arrive in the single 64 KiB first request, so more ranges follow.
    EXPECT_GE(ranges.size(), 5);
    EXPECT_EQ(simulator->BytesSent("/files/p.bin"), kPackageSize) << "no byte is fetched twice";
    // The state file stays after completion and records the whole file as done.
    const std::optional<TSegmentState> saved = LoadSegmentState(SegmentStatePath(Local()));
    ASSERT_TRUE(saved);
    EXPECT_TRUE(saved->Complete());
}

TEST_F(PackageTransfer, SmallFileGoesInOnePiece)
{
    // A segment floor of four times the package size means one request fetches everything.
    ASSERT_EQ(TransferWithResumption(Url("/files/p.bin"), Local(), {}, { 8, 4 * kPackageSize }), TTransferEnd::Complete);
    EXPECT_EQ(ReadAll(Local()), opsim::GeneratedBytes(0, kPackageSize));
    EXPECT_EQ(RangesAsked("/files/p.bin").size(), 1);
}

TEST_F(PackageTransfer, CutsInSeveralSegmentsStillMakeTheServedFile)
{
    // Six cuts after 30000 bytes each, so a first attempt may end Cut.
    simulator->SetFault("/files/p.bin", opsim::TFault::FromJson(Fault(R"({"kind": "cut", "afterBytes": 30000, "count": 6})"), "test"));
    TTransferEnd end = Transfer("/files/p.bin");
    if (end == TTransferEnd::Cut) // a segment cut four times in a row ends an attempt; the next goes on
        end = Transfer("/files/p.bin");
    ASSERT_EQ(end, TTransferEnd::Complete);
    EXPECT_EQ(ReadAll(Local()), opsim::GeneratedBytes(0, kPackageSize));
}

TEST_F(PackageTransfer, StoppedTransferGoesOnFromItsStateFile)
{
    // Stops once 40% has arrived: 1048593 * 4 / 10 = 419437 bytes.
    StopAfter("/files/p.bin", kPackageSize * 4 / 10);
    const qint64 sentBefore = simulator->BytesSent("/files/p.bin");
    simulator->ClearLog();
    ASSERT_EQ(Transfer("/files/p.bin"), TTransferEnd::Complete);
    EXPECT_EQ(ReadAll(Local()), opsim::GeneratedBytes(0, kPackageSize));
    const qint64 sentAfter = simulator->BytesSent("/files/p.bin") - sentBefore;
    // Fetching less than 70% again proves that ranges already held were skipped.
    EXPECT_LT(sentAfter, kPackageSize * 7 / 10) << "only what was missing is fetched again";
    EXPECT_NE(RangesAsked("/files/p.bin").first(), "bytes=0-65535");
}

TEST_F(PackageTransfer, ChangedFileStartsOver)
{
    StopAfter("/files/disk.bin", kPackageSize / 2);
    const QByteArray changed = Numbered(kPackageSize, 2);
    // New content 2 with a modification time a minute ahead, so the server's validator for
    // disk.bin changes.
    WriteFile(OnDisk(), changed);
    QFile file(OnDisk());
    ASSERT_TRUE(file.open(QIODevice::ReadWrite));
    file.setFileTime(QDateTime::currentDateTimeUtc().addSecs(60), QFileDevice::FileModificationTime);
    file.close();
    ASSERT_EQ(Transfer("/files/disk.bin"), TTransferEnd::Complete);
    EXPECT_EQ(ReadAll(Local()), changed);
}

TEST_F(PackageTransfer, StateThatDoesNotVouchForTheFileStartsOver)
{
    const struct {
        const char *name;
        QByteArray state;
    } cases[] = {
        { "not a state file", "{\"url\": garbage" },
        { "ranges past the length", R"({"url": "%1", "length": 10, "validator": "", "done": [[0, 100]]})" },
        { "another address", R"({"url": "http://elsewhere/p.bin", "length": 1048593, "validator": "", "done": [[0, 1048593]]})" },
        { "more than the partial file holds", R"({"url": "%1", "length": 1048593, "validator": "", "done": [[0, 1048593]]})" },
    };
    for (const auto &c : cases) {
        // Each case starts from a 1000-byte partial file and a state file that cannot be trusted
        // for it, so the transfer must restart at byte 0.
        WriteFile(Local(), QByteArray(1000, 'x'));
        WriteFile(SegmentStatePath(Local()), QString::fromLatin1(c.state).replace("%1", Url("/files/plain.bin")).toUtf8());
        simulator->ClearLog();
        ASSERT_EQ(Transfer("/files/plain.bin"), TTransferEnd::Complete) << c.name;
        EXPECT_EQ(ReadAll(Local()), opsim::GeneratedBytes(0, kPackageSize)) << c.name;
        EXPECT_EQ(RangesAsked("/files/plain.bin").first(), "bytes=0-65535") << c.name;
    }
}

TEST_F(PackageTransfer, PackageHeldWholeIsOnlyConfirmed)
{
    ASSERT_EQ(Transfer("/files/p.bin"), TTransferEnd::Complete);
    const qint64 sent = simulator->BytesSent("/files/p.bin");
    simulator->ClearLog();
    ASSERT_EQ(Transfer("/files/p.bin"), TTransferEnd::Complete);
    // Only the last byte, at 1048592 = kPackageSize - 1, is asked for, and one byte is sent.
    EXPECT_EQ(RangesAsked("/files/p.bin"), QList<QByteArray> { "bytes=1048592-1048592" });
    EXPECT_EQ(simulator->BytesSent("/files/p.bin") - sent, 1);
    simulator->Stop(); // the state file vouches for it while the server cannot
    EXPECT_EQ(Transfer("/files/p.bin"), TTransferEnd::Complete);
    EXPECT_EQ(ReadAll(Local()), opsim::GeneratedBytes(0, kPackageSize));
}

TEST_F(PackageTransfer, ServerWithoutRangesIsReadWholeOverOneConnection)
{
    // Stale local content is replaced; a server without ranges gets one request and leaves no
    // state file.
    WriteFile(Local(), "stale bytes of another file");
    ASSERT_EQ(Transfer("/whole"), TTransferEnd::Complete);
    EXPECT_EQ(ReadAll(Local()), "whole document");
    EXPECT_EQ(simulator->Requests().size(), 1);
    EXPECT_FALSE(QFileInfo::exists(SegmentStatePath(Local())));
}

TEST_F(PackageTransfer, FiveRedirectionsAreFollowedNotSix)
{
    ASSERT_EQ(Transfer("/r2"), TTransferEnd::Complete);
    EXPECT_EQ(ReadAll(Local()), opsim::GeneratedBytes(0, kPackageSize));
    // Both files are removed so the r1 attempt starts from nothing.
    QFile::remove(Local());
    QFile::remove(SegmentStatePath(Local()));
    EXPECT_THROW(Transfer("/r1"), TTransferError);
}

TEST_F(PackageTransfer, RefusalsThrowAndSayWhyWhenTheFolderTells)
{
    EXPECT_THROW(Transfer("/files/missing.zip"), TTransferError);
    // A file stands where the package's parent folder should be, and the error names this as
    // NotAFolder.
    WriteFile(state.Path() + QStringLiteral("/file"), "a file where the folder belongs");
    try {
        TransferWithResumption(Url("/files/p.bin"), state.Path() + QStringLiteral("/file/p.zip"), {}, kFourConnections);
        ADD_FAILURE() << "a package in a folder that is a file";
    } catch (const TTransferError &error) {
        EXPECT_EQ(error.Failure, TWriteFailure::NotAFolder);
    }
}

TEST_F(PackageTransfer, PackageLargerThanTheDiskIsRefusedBeforeItIsWritten)
{
    try {
        Transfer("/files/huge.bin");
        ADD_FAILURE() << "a terabyte fits";
    } catch (const TTransferError &error) {
        EXPECT_EQ(error.Failure, TWriteFailure::DiskFull);
    }
    // The local file is empty or absent, so nothing was written before the refusal.
    EXPECT_EQ(QFileInfo(Local()).size(), 0);
}

TEST_F(PackageTransfer, TricklingServerEndsTheAttempt)
{
    // A 200 ms low-speed window and a server at 100 bytes per second make the attempt end Cut.
    state.SetEnvironment("ZELTO_LOW_SPEED_WINDOW_MS", "200");
    simulator->SetFault("/files/p.bin", opsim::TFault::FromJson(Fault(R"({"kind": "slow", "bytesPerSecond": 100})"), "test"));
    EXPECT_EQ(Transfer("/files/p.bin"), TTransferEnd::Cut);
}

TEST_F(PackageTransfer, StopEndsTheTransferKeepingWhatArrived)
{
    TTransferEvents stop;
    // Stops at once; the next call still completes the package from what the first attempt kept.
    stop.StopRequested = [] { return true; };
    EXPECT_EQ(Transfer("/files/p.bin", stop), TTransferEnd::Cut);
    simulator->ClearLog();
    ASSERT_EQ(Transfer("/files/p.bin"), TTransferEnd::Complete);
    EXPECT_EQ(ReadAll(Local()), opsim::GeneratedBytes(0, kPackageSize));
}

} // namespace
} // namespace zelto::testing
