/*
 * Tests the simulator's updates section: plain files with range requests and transfer faults,
 * netdisk share pages, and album pictures that carry a file in pieces. The UpdateService fixture
 * builds and starts one OpSim per test from an updates section, plus an optional folder for
 * relative file paths. Get and GetRange fetch from it with a fixed agent. Pages are checked with
 * the scrapers and the payload decoder from the update code, so what the simulator serves has to
 * stay readable by them. A last test runs the zelto-opsim tool and checks the extra address lines
 * it prints.
 */
#include "OpSim.h"
#include "ScenarioRefusal.h"
#include "ServedContent.h"
#include "UpdateService.h"
#include "base/HttpClient.h"
#include "support/PackedLauncherFixture.h"
#include "support/QtPrinters.h"
#include "support/ToolRun.h"
#include "update/AlbumPayload.h"
#include "update/UpdatePageScrapes.h"

#include <gtest/gtest.h>

#include <QJsonArray>
#include <QJsonDocument>
#include <QProcess>
#include <QTemporaryDir>

namespace zelto::opsim {
namespace {

constexpr char kAgent[] = "opsim-test";

// Byte i is i*7+3 cut to a char, so neighbouring offsets differ and a shifted slice is caught:
// byte 0 is 3, byte 1 is 10, and byte 37 is 262, which wraps to 6.
QByteArray Numbered(int size)
{
    QByteArray bytes(size, '\0');
    for (int i = 0; i < size; ++i)
        bytes[i] = char(i * 7 + 3);
    return bytes;
}

// The headers are moved into the request. Failures are not turned into errors, so callers read
// Status.
THttpResponse Get(const QString &url, THttpHeaders headers = {}) { return HttpFetch(HttpGet(url, kAgent, std::move(headers))); }

THttpResponse GetRange(const QString &url, const QByteArray &range) { return Get(url, {{"Range", range}}); }

// A simulator serving one "updates" section.
class UpdateService : public ::testing::Test {
protected:
    // Replaces any earlier simulator. scenarioFolder is the base for relative "file" paths, as the
    // content test uses it.
    void Serve(const QJsonObject &updates, const QString &scenarioFolder = {})
    {
        simulator = std::make_unique<OpSim>(QJsonObject{{"updates", updates}}, scenarioFolder);
        simulator->Start();
    }
    QString Url(const QString &path) const { return simulator->BaseUrl() + path; }

    std::unique_ptr<OpSim> simulator;
};

TEST_F(UpdateService, FilesAnswerWholeOrTheRangeAsked)
{
    const QByteArray content = Numbered(100);
    Serve({{"files", QJsonArray{QJsonObject{{"path", "/f.bin"}, {"base64", QString::fromLatin1(content.toBase64())}}}}});
    struct Case {
        const char *range;
        int status;
        const char *contentRange;
        int first;
        int length;
    };
    const Case cases[] = {
        {"", 200, "", 0, 100},
        {"bytes=10-19", 206, "bytes 10-19/100", 10, 10},
        {"bytes=90-", 206, "bytes 90-99/100", 90, 10},
        {"bytes=-5", 206, "bytes 95-99/100", 95, 5},
        {"bytes=95-400", 206, "bytes 95-99/100", 95, 5},
        {"bytes=100-", 416, "bytes */100", 0, 0},
        {"bytes=0-1,5-6", 200, "", 0, 100},    // several ranges: answered whole
        {"bytes=5-2", 416, "", 0, 0},          // malformed: refused by the HTTP layer, unlogged
        {"items=0-1", 416, "", 0, 0},
    };
    for (const Case &c : cases) {
        const THttpResponse answer = GetRange(Url("/f.bin"), c.range);
        EXPECT_EQ(answer.Status, c.status) << c.range;
        EXPECT_EQ(answer.Header("Content-Range"), QByteArray(c.contentRange)) << c.range;
        // A 416 answer carries no file bytes to compare.
        if (c.status != 416) {
            EXPECT_EQ(answer.Body, content.mid(c.first, c.length)) << c.range;
        }
    }
    // The log keeps the ranges asked.
    const QList<TRecordedRequest> log = simulator->RequestsTo("/f.bin");
    // The two unlogged cases are the last two, so log entries 0 to 6 follow cases 0 to 6 and
    // log[5] is the bytes=100- request.
    ASSERT_EQ(log.size(), qsizetype(std::size(cases)) - 2);
    EXPECT_EQ(log[1].Header("Range"), QByteArray("bytes=10-19"));
    EXPECT_EQ(log[5].Status, 416);
    EXPECT_EQ(log[5].Note, QStringLiteral("range not satisfiable: bytes=100-"));
}

TEST_F(UpdateService, EveryContentSourceServesItsBytes)
{
    QTemporaryDir folder;
    // The same file is reached twice below, once by a path relative to the scenario folder and
    // once by an absolute path.
    testing::WriteFile(folder.filePath("packages/client.zip"), "PK-not-really");
    Serve({{"files", QJsonArray{
               QJsonObject{{"path", "/text"}, {"text", QStringLiteral(u"版本 1")}},
               QJsonObject{{"path", "/base64"}, {"base64", "AAEC/w=="}},
               QJsonObject{{"path", "/version.txt"}, {"document", QJsonObject{{"version", "1.2.10"}}}},
               QJsonObject{{"path", "/relative"}, {"file", "packages/client.zip"}},
               QJsonObject{{"path", "/absolute"}, {"file", folder.filePath("packages/client.zip")}},
               QJsonObject{{"path", "/generated"}, {"generate", 1000}},
           }}},
        folder.path());
    EXPECT_EQ(Get(Url("/text")).Body, QStringLiteral(u"版本 1").toUtf8());
    EXPECT_EQ(Get(Url("/base64")).Body, QByteArray("\x00\x01\x02\xff", 4));
    // A "document" entry is served as compact JSON.
    EXPECT_EQ(Get(Url("/version.txt")).Body, QByteArray(R"({"version":"1.2.10"})"));
    EXPECT_EQ(Get(Url("/relative")).Body, QByteArray("PK-not-really"));
    EXPECT_EQ(Get(Url("/absolute")).Body, QByteArray("PK-not-really"));
    // Generated bytes depend only on their offset. The checks after this show that a piece equals
    // the same slice of a longer run, and that different offsets give different bytes.
    EXPECT_EQ(Get(Url("/generated")).Body, GeneratedBytes(0, 1000));
    EXPECT_EQ(GeneratedBytes(3, 10), GeneratedBytes(0, 13).mid(3)); // any piece is the same content
    EXPECT_NE(GeneratedBytes(0, 8), GeneratedBytes(8, 8));
}

TEST_F(UpdateService, LargeFilesAreServedInPieces)
{
    // Only the last 24 bytes, 1073741800 to 1073741823, are fetched, so the answer stays small
    // while Content-Range still names the full size of 1073741824.
    constexpr qint64 kGiB = 1024 * 1024 * 1024;
    // The size is passed as a double because JSON numbers are doubles.
    Serve({{"files", QJsonArray{QJsonObject{{"path", "/big.bin"}, {"generate", double(kGiB)}}}}});
    const THttpResponse tail = GetRange(Url("/big.bin"), "bytes=1073741800-");
    EXPECT_EQ(tail.Status, 206);
    EXPECT_EQ(tail.Header("Content-Range"), QByteArray("bytes 1073741800-1073741823/1073741824"));
    EXPECT_EQ(tail.Body, GeneratedBytes(kGiB - 24, 24));
}

TEST_F(UpdateService, TransferFaultsShapeTheAnswer)
{
    const QByteArray content = Numbered(5000);
    Serve({{"files", QJsonArray{QJsonObject{{"path", "/f.bin"}, {"base64", QString::fromLatin1(content.toBase64())}}}}});
    struct Case {
        const char *name;
        const char *fault;
        bool complete;
        qsizetype received; // bytes of the file received
    };
    // The cases run in order against one file, and each sets a new fault. A cut with count 1 stops
    // at 1000 bytes and is then used up, while a cut past the file's 5000 bytes changes nothing.
    // An announced length of 6000 fails after all 5000 bytes, and one of 3000 succeeds with only
    // 3000 bytes.
    const Case cases[] = {
        {"cut", R"({"kind": "cut", "afterBytes": 1000, "count": 1})", false, 1000},
        {"after the cut", R"({"kind": "none"})", true, 5000},
        {"cut past the end", R"({"kind": "cut", "afterBytes": 9000})", true, 5000},
        {"announced too long", R"({"kind": "wrongLength", "length": 6000})", false, 5000},
        {"announced too short", R"({"kind": "wrongLength", "length": 3000})", true, 3000},
        {"slow", R"({"kind": "slow", "bytesPerSecond": 100000})", true, 5000},
    };
    for (const Case &c : cases) {
        if (QByteArrayView(c.name) != "after the cut") // the counted cut is used up by the first
            simulator->SetFault("/f.bin", TFault::FromJson(QJsonDocument::fromJson(c.fault).object(), "test"));
        QByteArray received;
        THttpRequest request = HttpGet(Url("/f.bin"), kAgent);
        // Gathers each piece as it arrives, so a broken transfer still shows how many bytes got
        // through.
        request.OnData = [&received](const QByteArray &piece) {
            received += piece;
            return true;
        };
        const THttpResponse answer = HttpFetch(request);
        EXPECT_EQ(answer.Ok, c.complete) << c.name << ": " << answer.Error.toStdString();
        EXPECT_EQ(received, content.left(c.received)) << c.name;
    }
    // The first request's note holds the fault as compact JSON; QJsonObject keeps its keys in
    // alphabetical order, so "kind" comes last.
    EXPECT_EQ(simulator->RequestsTo("/f.bin").first().Note, QStringLiteral(R"(fault {"afterBytes":1000,"count":1,"kind":"cut"})"));
}

TEST_F(UpdateService, NetdiskSharePagesLeadToTheFileInBothShapes)
{
    Serve({{"files", QJsonArray{QJsonObject{{"path", "/files/game.rar"}, {"text", "rar"}}}},
        {"netdisk", QJsonArray{
            QJsonObject{{"path", "/s/1dlink"}, {"shape", "dlink"}, {"target", "{base}/files/game.rar"}},
            QJsonObject{{"path", "/s/1surl"}, {"shape", "surl"}, {"target", "{base}/files/game.rar"},
                {"surl", "1abc"}, {"nid", "4711"}},
        }}});
    // Both share shapes must lead to this address on the simulator.
    const QString target = Url("/files/game.rar");

    const QString dlinkPage = Get(Url("/s/1dlink")).Text();
    // The dlink page puts the address in a JSON string that is escaped again for a script, so its
    // quotes appear as \".
    EXPECT_TRUE(dlinkPage.contains(QStringLiteral(R"(\"dlink\":\")"))) << dlinkPage.toStdString();
    EXPECT_TRUE(dlinkPage.contains(QStringLiteral(R"(http:\\/\\/127.0.0.1)"))); // escaped as in a script string
    EXPECT_EQ(ScrapeDlinkAddress(dlinkPage), target);

    const TShareIds ids = ScrapeShareIds(Get(Url("/s/1surl")).Text());
    EXPECT_EQ(ids.surl, QStringLiteral("1abc"));
    EXPECT_EQ(ids.nid, QStringLiteral("4711"));
    // The surl shape takes a second step: the ids scraped from the share page select a download
    // page under the netdisk host path, and a shorturl that doesn't match the nid gets 404.
    const QString netdiskHost = simulator->BaseUrl() + QLatin1String(kNetdiskHostPath);
    const QString downloadPage = Get(netdiskHost + "share/downloadfile?nid=4711&shorturl=1abc").Text();
    EXPECT_TRUE(downloadPage.contains(QStringLiteral(R"(downloadurl":"http:\/\/)"))) << downloadPage.toStdString();
    EXPECT_EQ(ScrapeDownloadUrl(downloadPage), target);
    EXPECT_EQ(Get(netdiskHost + "share/downloadfile?nid=4711&shorturl=other").Status, 404);
    EXPECT_EQ(Get(ScrapeDownloadUrl(downloadPage)).Body, QByteArray("rar"));
}

TEST_F(UpdateService, AlbumPicturesCarryTheFileInTheOrderOfTheirNames)
{
    const QByteArray content = Numbered(5000);
    // The file's 5000 bytes are spread over three pictures of at most 2000 bytes each. The detail
    // page lists the pictures in the order the names are given, b before A, not in sorted order.
    Serve({{"albums", QJsonArray{
        QJsonObject{{"path", "/album/share/trip"}, {"picSign", "trip"}, {"names", QJsonArray{"b", "A", "c"}},
            {"pictureBytes", 2000}, {"width", 16}, {"base64", QString::fromLatin1(content.toBase64())}},
        QJsonObject{{"path", "/album/share/empty"}, {"picSign", "empty"}, {"text", ""}},
    }}});
    const QString picSign = ScrapePicSign(Get(Url("/album/share/trip")).Text());
    ASSERT_EQ(picSign, QStringLiteral("trip"));
    // The detail page sits under the album base path and is addressed by the picSign scraped from
    // the share page.
    const QString detail = Get(simulator->BaseUrl() + QLatin1String(kAlbumBasePath) + "picture/detail/" + picSign).Text();
    EXPECT_LT(detail.indexOf(QStringLiteral("\"picture_name\":\"b\"")), detail.indexOf(QStringLiteral("\"picture_name\":\"A\"")));
    const QStringList pictures = ScrapeAlbumPictures(detail);
    ASSERT_EQ(pictures.size(), 3);
    QByteArray decoded;
    for (const QString &address : pictures) {
        const THttpResponse picture = Get(address);
        EXPECT_EQ(picture.Header("Content-Type"), QByteArray("image/bmp"));
        // Each picture must be served as a BMP that carries a payload, and joining the payloads in
        // listing order must rebuild the file.
        const std::optional<QByteArray> payload = AlbumPicturePayload(picture.Body);
        ASSERT_TRUE(payload) << address.toStdString();
        EXPECT_LE(payload->size(), 2000);
        decoded += *payload;
    }
    EXPECT_EQ(decoded, content);
    // An album whose content is empty text gets a detail page with no pictures.
    EXPECT_TRUE(ScrapeAlbumPictures(Get(simulator->BaseUrl() + "/album/picture/detail/empty").Text()).isEmpty());
}

TEST_F(UpdateService, ScenarioMistakesAreNamed)
{
    struct Case {
        const char *name;
        const char *section;
        const char *message;
    };
    // The names given for an album must match the number of pictures its content fills: "x" fills
    // one picture, so two names are refused.
    const Case cases[] = {
        {"two contents", R"({"files": [{"path": "/f", "text": "a", "base64": "AA=="}]})", "updates.files[0]: give exactly one of"},
        {"no content", R"({"files": [{"path": "/f"}]})", "give exactly one of"},
        {"missing file", R"({"files": [{"path": "/f", "file": "/nonexistent/x.zip"}]})", "cannot read the file"},
        {"bad base64", R"({"files": [{"path": "/f", "base64": "#!"}]})", "not Base64"},
        {"negative size", R"({"files": [{"path": "/f", "generate": -1}]})", "whole number of bytes"},
        {"unknown shape", R"({"netdisk": [{"path": "/s", "shape": "pan", "target": "x"}]})", "\"dlink\" or \"surl\""},
        {"no target", R"({"netdisk": [{"path": "/s", "shape": "dlink"}]})", "\"target\""},
        {"same share twice", R"({"netdisk": [{"path": "/s", "shape": "surl", "target": "x", "surl": "a", "nid": "1"},
                                             {"path": "/t", "shape": "surl", "target": "x", "surl": "a", "nid": "1"}]})", "one share only"},
        {"no picSign", R"({"albums": [{"path": "/a", "text": "x"}]})", "\"picSign\""},
        {"names for other pictures", R"({"albums": [{"path": "/a", "picSign": "s", "text": "x", "names": ["a", "b"]}]})",
            "must hold 1 different names"},
        {"slow without speed", R"({"files": [{"path": "/f", "text": "a", "fault": {"kind": "slow"}}]})", "bytesPerSecond"},
    };
    for (const Case &c : cases)
        ExpectRefused(QJsonObject{{"updates", QJsonDocument::fromJson(c.section).object()}}, c.name, c.message);
}

TEST(UpdateServiceProgram, NamesTheNetdiskHostAndTheAlbumBase)
{
    QTemporaryDir folder;
    testing::WriteFile(folder.filePath("scenario.json"), R"({"updates": {"files": [{"path": "/v", "text": "1"}]}})");
    QProcess process;
    process.start(testing::ToolPath("zelto-opsim"), {"--scenario", folder.filePath("scenario.json")});
    QStringList lines;
    // Reads three lines, the base address followed by the netdisk host and the album base built
    // from it, and stops early if no output comes for ten seconds.
    while (lines.size() < 3 && (process.canReadLine() || process.waitForReadyRead(10000)))
        lines << QString::fromLatin1(process.readLine()).trimmed();
    process.terminate();
    process.waitForFinished(10000);
    // Checked only after terminating, so the tool is stopped even when fewer lines arrived.
    ASSERT_EQ(lines.size(), 3);
    const QString base = lines[0].mid(lines[0].indexOf('=') + 1);
    EXPECT_EQ(lines[1], "ZELTO_NETDISK_HOST=" + base + "/netdisk/");
    EXPECT_EQ(lines[2], "ZELTO_ALBUM_BASE=" + base + "/album/");
}

} // namespace
} // namespace zelto::opsim
