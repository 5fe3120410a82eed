/*
 * Checks the scrapers that pull download addresses, share identifiers, an album's sign and its
 * picture addresses out of fetched page text. Each test feeds literal page fragments and compares
 * the result, including the empty or absent results for pages without the expected markers.
 */
#include "support/QtPrinters.h"
#include "update/UpdatePageScrapes.h"

#include <gtest/gtest.h>

namespace zelto {
namespace {

TEST(UpdatePageScrapes, DlinkAddressComesOutWithPlainSlashes)
{
    struct Case {
        const char *name;
        const char *page;
        std::optional<QString> address;
    };
    // The marker is the escaped \"dlink\":\" as it sits inside a script string, so a plain JSON
    // "dlink":" gives nullopt, and a marker with nothing after it gives an empty address. The
    // address ends at the next escaped or plain quote, with \/ turned into /.
    const Case cases[] = {
        {"script string", R"(x("{\"dlink\":\"http:\\/\\/d.pcs.example\\/file\\/a.rar?fid=1\",\"size\":3}");)",
            QStringLiteral("http://d.pcs.example/file/a.rar?fid=1")},
        {"plain quote after", R"(\"dlink\":\"http:\\/\\/h\\/f"})", QStringLiteral("http://h/f")},
        {"first of two", R"(\"dlink\":\"http://a/1\" \"dlink\":\"http://b/2\")", QStringLiteral("http://a/1")},
        {"no quote follows: up to the last character but one", R"(\"dlink\":\"http://h/fX)", QStringLiteral("http://h/f")},
        {"nothing follows", R"(\"dlink\":\")", QString()},
        {"no marker", R"({"dlink":"http://h/f"})", std::nullopt},
    };
    for (const Case &c : cases)
        EXPECT_EQ(ScrapeDlinkAddress(QString::fromUtf8(c.page)), c.address) << c.name;
}

TEST(UpdatePageScrapes, ShareIdsAndTheDownloadAddress)
{
    // The identifiers are read from this key : 'value', form spread over lines; the compact
    // one-line form below yields neither.
    const TShareIds ids = ScrapeShareIds(QStringLiteral("var s = {\n  surl : '1aBc',\n  nid : '4711',\n};"));
    EXPECT_EQ(ids.surl, QStringLiteral("1aBc"));
    EXPECT_EQ(ids.nid, QStringLiteral("4711"));
    const TShareIds missing = ScrapeShareIds(QStringLiteral("surl : '1aBc'; nid:'4711';"));
    EXPECT_TRUE(missing.surl.isEmpty());
    EXPECT_TRUE(missing.nid.isEmpty());

    // Backslashes are dropped from the value, so \/ becomes / and a\\b becomes ab.
    EXPECT_EQ(ScrapeDownloadUrl(QStringLiteral(R"({"data":{"downloadurl":"http:\/\/dl.example\/a\\b.dat","x":1}})")),
        QStringLiteral("http://dl.example/ab.dat"));
    EXPECT_TRUE(ScrapeDownloadUrl(QStringLiteral(R"({"url":"http://x"})")).isEmpty());
}

TEST(UpdatePageScrapes, AlbumPicturesInTheOrderOfTheirNames)
{
    EXPECT_EQ(ScrapePicSign(QStringLiteral("album = { picSign: 'x9_y', n: 1 }")), QStringLiteral("x9_y"));
    // Only a single-quoted value is read; a double-quoted one gives an empty sign.
    EXPECT_TRUE(ScrapePicSign(QStringLiteral("picSign: \"x9\"")).isEmpty());

    struct Case {
        const char *name;
        const char *page;
        QStringList addresses;
    };
    // Names compare without regard to case, so b before A sorts to A, b. A name with no img_src_ac
    // after it empties the whole list, and an img_src_ac ahead of the first name is skipped.
    const Case cases[] = {
        {"b and A give A, b",
            R"([{"picture_name":"b","img_src_ac":"http:\/\/p\/2.bmp"},{"picture_name":"A","img_src_ac":"http:\/\/p\/1.bmp"}])",
            {"http://p/1.bmp", "http://p/2.bmp"}},
        {"a name without its address: none",
            R"([{"picture_name":"a","img_src_ac":"http://p/1"},{"picture_name":"b"}])", {}},
        {"each search goes on where the last ended",
            R"("img_src_ac":"http://early" "picture_name":"a" "img_src_ac":"http://p/1")", {"http://p/1"}},
        {"no pictures", R"({"pic_list":[]})", {}},
    };
    for (const Case &c : cases)
        EXPECT_EQ(ScrapeAlbumPictures(QString::fromUtf8(c.page)), c.addresses) << c.name;
}

} // namespace
} // namespace zelto
