/*
 * Tests the checks that decide whether a downloaded package document is newer than the local one.
 * RemoteVersionIsNewer compares two version texts part by part as whole numbers. DocumentVersion
 * takes the version member out of a JSON text, and LocalDocumentVersion reads that member from the
 * file SaveVersionDocument writes. The file tests each run in their own scoped local state folder,
 * so each starts without a document.
 */
#include "update/PackageVersion.h"

#include "support/LocalState.h"
#include "support/PackedLauncherFixture.h"

#include <QFile>

#include <gtest/gtest.h>

#include <stdexcept>

namespace zelto {
namespace {

TEST(RemoteVersionIsNewer, ComparesPartByPartAsWholeNumbers)
{
    // Each case pairs a local and a remote version text with the expected answer. In the shown
    // cases the remote counts as newer when any of its parts is larger than the local part in the
    // same place: "2.0" against "1.5" is newer because 5 > 0. Two empty texts also count as newer.
    const struct {
        const char *local;
        const char *remote;
        bool newer;
    } cases[] = {
        { "1.2.3", "1.2.10", true },  // 10 > 3, not as text
        { "1.2.3", "1.2", false },    // fewer parts, none greater
        { "", "1.0", true },          // no local document
        { "", "", true },
        { "2.0", "1.5", true },       // the second part counts although the first is smaller
        { "1.2.3", "1.2.3", false },
        { "1.2", "1.2.0.1", true },   // a part the local version lacks counts as 0
        { "1 2", "1 3", true },       // a space separates too
        { "1.x", "1.1", true },       // not a number: 0
        { "1.5", "1.x", false },
        { "0", "1..0", true },        // an empty part is skipped, the places stay
        { "3..1", "1..2", true },
        { "1.2", "-1.-2", false },
    };
    for (const auto &c : cases)
        EXPECT_EQ(RemoteVersionIsNewer(QString::fromLatin1(c.local), QString::fromLatin1(c.remote)), c.newer)
            << c.local << " / " << c.remote;
}

TEST(DocumentVersion, ReadsTheVersionMemberAsText)
{
    // Numbers are turned into text ("0", "1.5"). A missing or null member, a JSON array or text
    // that is not JSON all give no version at all, not an empty one.
    const struct {
        const char *document;
        std::optional<QString> version;
    } cases[] = {
        { R"({"version": "1.2.10"})", QStringLiteral("1.2.10") },
        { R"({"version": 0})", QStringLiteral("0") },
        { R"({"version": 1.5, "notes": "x"})", QStringLiteral("1.5") },
        { R"({"notes": "x"})", std::nullopt },
        { R"({"version": null})", std::nullopt },
        { R"(["version"])", std::nullopt },
        { "<html>not found</html>", std::nullopt },
    };
    for (const auto &c : cases)
        EXPECT_EQ(DocumentVersion(QString::fromLatin1(c.document)), c.version) << c.document;
}

class LocalVersionDocument : public ::testing::Test {
protected:
    // The document lives in the scoped state folder, so it is gone when the fixture ends.
    QString Path() const { return m_state.Path() + QStringLiteral("/mod_fgbrel_version.txt"); }

    testing::ScopedLocalState m_state;
};

TEST_F(LocalVersionDocument, MissingOrDamagedDocumentHasNoVersion)
{
    // A missing file, cut-off JSON and a valid document behind 2 << 20 = 2,097,152 leading spaces
    // all read back as an empty string.
    EXPECT_EQ(LocalDocumentVersion(Path()), QString());
    testing::WriteFile(Path(), "{\"version\": \"1.");
    EXPECT_EQ(LocalDocumentVersion(Path()), QString());
    testing::WriteFile(Path(), QByteArray(2 << 20, ' ') + "{\"version\": \"1.0\"}");
    EXPECT_EQ(LocalDocumentVersion(Path()), QString());
}

TEST_F(LocalVersionDocument, SavedAsLinesAndReadBack)
{
    // Lone "\n" endings are written as "\r\n", and an existing "\r\n" is not doubled, as the next
    // check shows byte for byte.
    SaveVersionDocument(Path(), QStringLiteral("{\n\"version\": \"2.1\"\r\n}\n"));
    QFile file(Path());
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), QByteArray("{\r\n\"version\": \"2.1\"\r\n}\r\n"));
    EXPECT_EQ(LocalDocumentVersion(Path()), QStringLiteral("2.1"));

    SaveVersionDocument(Path(), QLatin1String(kVersionZeroDocument));
    EXPECT_EQ(LocalDocumentVersion(Path()), QStringLiteral("0"));
}

TEST_F(LocalVersionDocument, UnwritableFolderThrows)
{
    // The save does not create missing folders; it throws std::runtime_error instead.
    EXPECT_THROW(SaveVersionDocument(m_state.Path() + QStringLiteral("/missing/folder/v.txt"), QStringLiteral("{}")),
        std::runtime_error);
}

} // namespace
} // namespace zelto
