#include "update/PackageTransfer.h"

#include "UpdateSourcesFixture.h"

namespace zelto::testing {
namespace {

class PackageTransfer : public ::testing::Test {
protected:
    void SetUp() override
    {
        QJsonArray files { FileEntry(QStringLiteral("/files/p.bin"), content) };
        // r1 -> r2 -> ... -> r6 -> the file: six redirections from r1, five from r2.
        for (int i = 1; i <= 6; ++i) {
            const QString next = i < 6 ? QStringLiteral("{base}/r%1").arg(i + 1) : QStringLiteral("{base}/files/p.bin");
            files.append(QJsonObject { { "path", QStringLiteral("/r%1").arg(i) }, { "text", "moved" },
                { "fault", QJsonObject { { "kind", "redirect" }, { "location", next } } } });
        }
        simulator = std::make_unique<opsim::OpSim>(QJsonObject {
            { "catalogue", QJsonObject { { "backups", QJsonArray { QJsonObject { { "path", "/whole" }, { "text", "whole document" } },
                QJsonObject { { "path", "/short" }, { "text", "whole document" },
                    { "fault", QJsonObject { { "kind", "wrongLength" }, { "length", 100 } } } } } } } },
            { "updates", QJsonObject { { "files", files } } } });
        simulator->Start();
    }

    QString Local() const { return state.Path() + QStringLiteral("/package.zip"); }

    ScopedLocalState state;
    const QByteArray content = Numbered(1000, 3);
    std::unique_ptr<opsim::OpSim> simulator;
};

TEST_F(PackageTransfer, TheAnswerToTheRangeDecidesWhatIsKept)
{
    const struct {
        const char *name;
        const char *path;
        QByteArray local; // before the transfer
        QByteArray range; // asked
        QByteArray after; // the local file afterwards
        qint64 announced;
    } cases[] = {
        { "new file", "/files/p.bin", {}, "bytes=0-", content, 1000 },
        { "206 from the local size is appended", "/files/p.bin", content.left(100), "bytes=100-", content, 900 },
        { "200 to a range starts over", "/whole", "stale bytes", "bytes=11-", "whole document", 14 },
        { "five redirections are followed", "/r2", content.left(10), "bytes=10-", content, 990 },
    };
    for (const auto &c : cases) {
        WriteFile(Local(), c.local);
        simulator->ClearLog();
        qint64 announced = -1;
        qint64 received = 0;
        TTransferEvents events;
        events.OnDocumentBegin = [&announced](qint64 length) { announced = length; };
        events.OnBlock = [&received](qint64 length) { received += length; };
        EXPECT_EQ(TransferWithResumption(simulator->BaseUrl() + QLatin1String(c.path), Local(), events), TTransferEnd::Complete)
            << c.name;
        EXPECT_EQ(ReadAll(Local()), c.after) << c.name;
        EXPECT_EQ(simulator->Requests().first().Header("Range"), c.range) << c.name;
        EXPECT_EQ(announced, c.announced) << c.name;
        EXPECT_EQ(received, c.announced) << c.name;
    }
}

TEST_F(PackageTransfer, RefusalsThrowAndKeepTheLocalFile)
{
    const struct {
        const char *name;
        const char *path;
        QByteArray local;
    } cases[] = {
        { "not found", "/files/missing.zip", "partial" },
        { "range past the end", "/files/p.bin", content + "more" },
        { "six redirections", "/r1", {} },
    };
    for (const auto &c : cases) {
        WriteFile(Local(), c.local);
        EXPECT_THROW(TransferWithResumption(simulator->BaseUrl() + QLatin1String(c.path), Local(), {}), TTransferError) << c.name;
        EXPECT_EQ(ReadAll(Local()), c.local) << c.name;
    }
    EXPECT_THROW(TransferWithResumption(simulator->BaseUrl() + "/files/p.bin", state.Path() + "/no/folder/p.zip", {}), TTransferError);
}

TEST_F(PackageTransfer, AnswerThatEndsEarlyIsCut)
{
    TTransferEvents stop;
    stop.StopRequested = [] { return true; };
    const struct {
        const char *name;
        const char *path;
        TTransferEvents events;
        QByteArray kept;
    } cases[] = {
        { "shorter than its announced length", "/short", {}, "whole document" },
        { "stopped", "/files/p.bin", stop, {} },
    };
    for (const auto &c : cases) {
        QFile::remove(Local());
        EXPECT_EQ(TransferWithResumption(simulator->BaseUrl() + QLatin1String(c.path), Local(), c.events), TTransferEnd::Cut) << c.name;
        EXPECT_EQ(ReadAll(Local()), c.kept) << c.name;
    }
}

} // namespace
} // namespace zelto::testing
