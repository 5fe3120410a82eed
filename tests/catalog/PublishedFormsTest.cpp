/*
 * Checks the published forms of catalogue documents by calling the catalogue functions directly
 * and comparing with fixed values. It covers the substitution table and how its units survive the
 * code page, a substituted mod list read back through TModinfo, the sealed server list envelope,
 * and the signed catalogue addresses. No state is shared between the tests.
 */
#include "catalog/CatalogueSigning.h"
#include "base/Xxtea.h"
#include "catalog/ModListSubstitution.h"
#include "catalog/ServerListEnvelope.h"
#include "catalog/uModinfo.h"
#include "deploy/Deployment.h"
#include "os/AnsiCodePage.h"

#include <gtest/gtest.h>

#include <QCryptographicHash>
#include <QSet>

namespace zelto {
namespace {

// Lowercase hex of the MD5 digest (QByteArray::toHex writes lowercase), the form the expected sign
// parameter is built from below.
QString Md5Lower(const QByteArray &bytes)
{
    return QString::fromLatin1(QCryptographicHash::hash(bytes, QCryptographicHash::Md5).toHex());
}

// Holds a non-ASCII name and a URL with a query string, so both must come back unchanged after
// substitution.
const QString kModList = QStringLiteral(
    "{\"gameType\":\"Brel25D\",\"customData\":{\"isEncrypt\":1},"
    "\"modData\":[{\"name\":\"神话·一区\",\"srvlist\":\"http://cdn.example/gsl/main/srv_1001.json?v=2\"}]}");

// Each substitute must also read back as exactly one code page character and convert back to the
// same UTF-8 bytes.
TEST(SubstitutionTable, HasFortyThreeRowsOfDistinctSubstitutesThatSurviveTheCodePage)
{
    const auto table = deploy::SubstitutionTable();
    ASSERT_EQ(table.size(), 43u);
    QSet<char16_t> plains;
    QSet<char16_t> substitutes;
    for (const deploy::SubstitutionRow &row : table) {
        plains.insert(row.Plain);
        for (char16_t unit : row.Substitutes) {
            substitutes.insert(unit);
            // Two UTF-8 bytes that read back as one code page 936 character and return intact.
            const QByteArray utf8 = QString(QChar(unit)).toUtf8();
            const QString asAnsi = os::FromAnsi(utf8);
            EXPECT_EQ(asAnsi.size(), 1) << std::hex << unsigned(unit);
            EXPECT_EQ(os::ToAnsi(asAnsi), utf8) << std::hex << unsigned(unit);
        }
    }
    EXPECT_EQ(plains.size(), 43);
    // 172 is 43 × 4, the same four substitutes per row that row 0 shows in the undo test below.
    EXPECT_EQ(substitutes.size(), 172);
    // Disjoint sets mean undoing the substitution never meets a plain unit that is also a
    // substitute.
    EXPECT_FALSE(plains.intersects(substitutes));
}

// The published bytes are decoded as UTF-8 and handed to InitModinfo, which must recover every
// field of kModList.
TEST(ModListSubstitution, PublishedFormReadsBackThroughTheLaunchersPath)
{
    const QByteArray published = PublishSubstitutedModList(kModList);
    const QString received = QString::fromUtf8(published);
    // The key name is no longer present in plain form once substituted.
    EXPECT_FALSE(received.contains(QStringLiteral("gameType")));
    TModinfo mod;
    QString gameType = QStringLiteral("brel");
    // gameType is read and written: the caller's "brel" is replaced by the document's value.
    ASSERT_TRUE(mod.InitModinfo(received, gameType));
    EXPECT_EQ(gameType, QStringLiteral("Brel25D"));
    EXPECT_TRUE(mod.FisEncrypt);
    EXPECT_EQ(mod.ModeItemAray.name, QStringLiteral("神话·一区"));
    EXPECT_EQ(mod.ServerLstUrl(), QStringLiteral("http://cdn.example/gsl/main/srv_1001.json?v=2"));
}

TEST(ModListSubstitution, UndoReplacesOnlyTableUnits)
{
    const deploy::SubstitutionRow &row = deploy::SubstitutionTable()[0];
    QString text = QStringLiteral("中x");
    for (char16_t unit : row.Substitutes)
        text += QChar(unit);
    // "中" and "x" are outside the table and stay as they are. Each of the row's four substitutes
    // becomes the row's plain unit.
    EXPECT_EQ(UndoSubstitution(text), QStringLiteral("中x") + QString(4, QChar(row.Plain)));
}

TEST(ModListSubstitution, RefusesTextThatIsNotADocument)
{
    // Input that does not parse as a document throws instead of being published.
    EXPECT_THROW(PublishSubstitutedModList(QStringLiteral("<html>")), std::runtime_error);
}

TEST(ServerListEnvelope, SealedListOpensToTheSameText)
{
    const QString document = QStringLiteral("{\"serverGroup\":[{\"name\":\"一区\",\"tag\":1}]}");
    const QString sealed = SealServerList(document);
    // The sealed text is Base64 of the marker followed by the cipher text.
    EXPECT_TRUE(QByteArray::fromBase64(sealed.toLatin1()).startsWith(kEnvelopeMarker));
    EXPECT_EQ(OpenServerListEnvelope(sealed), document);
}

TEST(ServerListEnvelope, OtherMarkerDoesNotOpen)
{
    // Same key and cipher as a real envelope; only the leading marker differs.
    const QByteArray otherMarker = "Xq5tZw2k" + XXTEAEncrypt("{}", kEnvironmentKey);
    // Both a foreign marker and an unsealed plain document give no result at all.
    EXPECT_FALSE(OpenServerListEnvelope(QString::fromLatin1(otherMarker.toBase64())));
    EXPECT_FALSE(OpenServerListEnvelope(QStringLiteral("{\"serverGroup\":[]}")));
}

TEST(ServerListEnvelope, DamagedCipherTextOpensToEmptyText)
{
    const QByteArray damaged = QByteArray(kEnvelopeMarker) + QByteArray(12, '\x55');
    // A correct marker with undecryptable bytes gives a result that is empty text, unlike the
    // no-result cases above.
    EXPECT_EQ(OpenServerListEnvelope(QString::fromLatin1(damaged.toBase64())), QString());
    EXPECT_THROW(SealServerList(QStringLiteral("\u0E01")), std::runtime_error);
}

// Each case pairs an address and document kind with the exact data name expected, including the
// empty name and names that keep part of the path.
TEST(CatalogueSigning, DataNamesOfAddresses)
{
    const std::tuple<const char *, TCatalogueDocument, const char *> cases[] = {
        {"http://h/gsl/main/abc", TCatalogueDocument::ModList, "abc"},
        {"http://h/gsl/auth/mod_list_auth", TCatalogueDocument::ModList, ""},
        {"http://h/gsl/auth/mod_list_auth?x=1", TCatalogueDocument::ModList, ""},
        {"http://h:8080/gsl/main/sub/mod_1.json?v=2", TCatalogueDocument::ModList, "sub/mod_1.json"},
        {"http://h/gsl/auth/server_list_auth/gsl/main/srv.json", TCatalogueDocument::ServerList, "srv.json"},
        {"http://h/gsl/auth/server_list_auth", TCatalogueDocument::ModList, "/gsl/auth/server_list_auth"},
        {"http://h/a/gsl/main/gsl/main/x", TCatalogueDocument::ModList, "/agsl/main/x"},
        {"http://h", TCatalogueDocument::ModList, ""},
    };
    for (const auto &[address, kind, expected] : cases)
        EXPECT_EQ(DataNameOf(QString::fromLatin1(address), kind), QLatin1String(expected)) << address;
}

// The gateway signature covers key and time only and adds type=getaway. A document's signature
// puts its data name first. For example, mod_1.json at time 42 signs
// "data=mod_1.json&key=…&time=42".
TEST(CatalogueSigning, AddressesCarryTimeAndSignature)
{
    EXPECT_EQ(SignedGatewayAddress(QStringLiteral("http://h/gw"), 1700000000),
        QStringLiteral("http://h/gw?time=1700000000&sign=") + Md5Lower("key=Rk7dQm2xLp9vTb4N&time=1700000000")
            + QStringLiteral("&type=getaway"));
    EXPECT_EQ(SignedDocumentAddress(QStringLiteral("http://h/gsl/main/mod_1.json"), TCatalogueDocument::ModList, 42),
        QStringLiteral("http://h/gsl/main/mod_1.json?time=42&sign=")
            + Md5Lower("data=mod_1.json&key=Rk7dQm2xLp9vTb4N&time=42"));
}

} // namespace
} // namespace zelto
