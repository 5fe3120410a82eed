/*
 * Checks that a program's description and version text are read back the same way whether the
 * version block sits in a PE32 image, a 64-bit ELF image or a 32-bit ELF image. Each parameterized
 * test builds a block with VersionBlock and wraps it with one maker from kProgramKinds. It then
 * reads the block back, either from a file in the fixture's temporary folder or, for truncation,
 * from an in-memory buffer. The plain tests cover files that are not programs, a missing path, and
 * the built launcher.
 */
#include "base/PathHelpers.h"
#include "os/ExecutableVersion.h"
#include "os/VersionInfoBlock.h"
#include "support/PackedLauncherFixture.h"
#include "support/ProgramFiles.h"
#include "support/QtPrinters.h"

#include <QBuffer>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace zelto {
namespace {

using testing::ElfWithVersionBlock;
using testing::PeWithVersionBlock;
using testing::VersionBlock;

// One way to wrap a version block into a program image; Name becomes the suffix of the test names.
struct TProgramKind {
    const char *Name;
    QByteArray (*Make)(const QByteArray &block);
};

// The three image kinds every parameterized test runs over; the bool given to ElfWithVersionBlock
// selects a 64-bit (true) or 32-bit (false) image.
const TProgramKind kProgramKinds[] = {
    {"Pe32", [](const QByteArray &block) { return PeWithVersionBlock(block); }},
    {"Elf64", [](const QByteArray &block) { return ElfWithVersionBlock(block, true); }},
    {"Elf32", [](const QByteArray &block) { return ElfWithVersionBlock(block, false); }},
};

class VersionResource : public ::testing::TestWithParam<TProgramKind> {
protected:
    // Always writes to the same file name, so a second call in one test overwrites the first
    // image; the file lives as long as the fixture's folder.
    QString Write(const QByteArray &bytes)
    {
        const QString path = folder.filePath(QStringLiteral("program.exe"));
        testing::WriteFile(path, bytes);
        return path;
    }
    QTemporaryDir folder;
};

TEST_P(VersionResource, DescriptionAndVersionComeBackUnderTheFirstTranslation)
{
    const QString path = Write(GetParam().Make(VersionBlock(QStringLiteral(u"游戏登陆器"), QStringLiteral("1.0.0.6"))));
    EXPECT_EQ(GetFileDescription(path), QStringLiteral(u"游戏登陆器"));
    EXPECT_EQ(GetFileVersionText(path), QStringLiteral("1.0.0.6"));
}

// Cuts the image at 0, 7, 14 … bytes, up to just short of its full size; every cut must yield
// either the whole description or an empty text, never a partial one.
TEST_P(VersionResource, EveryTruncationGivesTheTextsOrNothing)
{
    const QByteArray whole = GetParam().Make(VersionBlock(QStringLiteral("game Module"), QStringLiteral("2.1")));
    for (qsizetype size = 0; size < whole.size(); size += 7) {
        QBuffer buffer;
        buffer.setData(whole.left(size));
        buffer.open(QIODevice::ReadOnly);
        // A QBuffer holding the prefix lets the reader see exactly the cut length, with no file in
        // between.
        const QString description = os::VersionInfoString(os::ReadVersionInfoBlock(buffer), QStringLiteral("FileDescription"));
        EXPECT_TRUE(description.isEmpty() || description == QLatin1String("game Module")) << size;
    }
}

TEST_P(VersionResource, ABlockWithoutTranslationHasNoTexts)
{
    QByteArray block = VersionBlock(QStringLiteral("game Module"), QStringLiteral("2.1"));
    // The key is UTF-16, so its 11 characters take 22 bytes; spoiling only its first byte leaves
    // the rest of the block valid, which isolates the rule that texts come only under a
    // translation.
    const qsizetype translation = block.indexOf(QByteArray::fromRawData(reinterpret_cast<const char *>(u"Translation"), 22));
    ASSERT_GT(translation, 0);
    block[translation] = 'X';
    EXPECT_EQ(GetFileDescription(Write(GetParam().Make(block))), QString());
}

// Turns each kind's Name into the instance suffix, so a test is named like
// Kinds/VersionResource.X/Elf64.
INSTANTIATE_TEST_SUITE_P(Kinds, VersionResource, ::testing::ValuesIn(kProgramKinds),
    [](const ::testing::TestParamInfo<TProgramKind> &info) { return std::string(info.param.Name); });

TEST(VersionResourceFiles, OtherFilesHaveNone)
{
    QTemporaryDir folder;
    // An empty file, a bare "MZ", PE32 and ELF images without a version block, and plain text must
    // all give an empty description.
    for (const QByteArray &content : {QByteArray(), QByteArray("MZ"), testing::MakePe32Image(), testing::MakeElfImage(),
             QByteArray("plain text, no program")}) {
        const QString path = folder.filePath(QStringLiteral("file"));
        testing::WriteFile(path, content);
        EXPECT_EQ(GetFileDescription(path), QString()) << content.left(8).toHex().toStdString();
    }
    EXPECT_EQ(GetFileVersionText(folder.filePath(QStringLiteral("missing"))), QString());
}

TEST(VersionResourceFiles, TheLauncherBuildCarriesItsDescriptionAndVersion)
{
    // Both macros come from the build; the test skips rather than fails when no launcher binary
    // exists.
    const QString launcher = QStringLiteral(ZELTO_BIN_DIR "/src/zelto-launcher");
    if (!QFileInfo::exists(launcher))
        GTEST_SKIP() << "this tree builds no launcher yet";
    EXPECT_EQ(GetFileDescription(launcher), QStringLiteral(u"游戏登陆器"));
    EXPECT_EQ(GetFileVersionText(launcher), QStringLiteral(ZELTO_PROJECT_VERSION));
}

} // namespace
} // namespace zelto
