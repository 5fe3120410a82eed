/*
 * Tests ExtractArchive with archives built in memory for zip, RAR 4 and RAR 5. Their names and
 * entry types try to escape the package folder or to make links, devices, duplicates, over-long
 * names and code page names. Combine runs every hostile case with every packer. Extract writes the
 * archive into a temporary scratch folder and extracts with that folder as the current directory.
 * Files then walks the whole scratch tree and returns the package folder's files keyed by relative
 * path, which are compared exactly with each case's expected map.
 */
#include "os/AnsiCodePage.h"
#include "support/HostileArchives.h"
#include "support/PackedLauncherFixture.h"
#include "support/QtPrinters.h"
#include "update/ArchiveExtraction.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <tuple>

namespace zelto {
namespace {

using testing::TArchiveEntry;
using testing::TArchiveEntryType;

// The last field marks the name as UTF-8; AnsiFile below clears it. Data defaults to "data", the
// content the expected maps use for kept files.
TArchiveEntry File(const QString &name, const QByteArray &data = "data")
{
    return {name.toUtf8(), data, TArchiveEntryType::File, true};
}
TArchiveEntry Folder(const QString &name) { return {name.toUtf8(), {}, TArchiveEntryType::Folder, true}; }
// For links the target goes in the data field, so Extract can replace "{root}" in it too.
TArchiveEntry Special(const QString &name, TArchiveEntryType type, const QByteArray &target = {})
{
    return {name.toUtf8(), target, type, true};
}
// A name in the packer's code page, without the Unicode flag.
TArchiveEntry AnsiFile(const QString &name, const QByteArray &data)
{
    return {os::ToAnsi(name), data, TArchiveEntryType::File, false};
}

enum class TPacker { Zip, Rar4, Rar5 };

// Both RAR packers tell ExtractArchive the same format, so one reader has to handle RAR 4 and RAR
// 5.
struct TPackerCase {
    const char *name;
    TPacker packer;
    TArchiveFormat format;
    QByteArray (*build)(const QList<TArchiveEntry> &);
};

const TPackerCase kPackers[] = {
    {"zip", TPacker::Zip, TArchiveFormat::Zip, testing::ZipArchive},
    {"rar4", TPacker::Rar4, TArchiveFormat::Rar, testing::Rar4Archive},
    {"rar5", TPacker::Rar5, TArchiveFormat::Rar, testing::Rar5Archive},
};

// "{root}" in a name stands for the scratch folder the package folder lies in.
struct THostileCase {
    const char *name;
    QList<TArchiveEntry> entries;
    std::map<QString, QByteArray> files; // the package folder's files afterwards
    bool ok = true;
};

// Lets GoogleTest print a parameter by its name instead of as raw bytes.
void PrintTo(const THostileCase &c, std::ostream *out) { *out << c.name; }
void PrintTo(const TPackerCase &c, std::ostream *out) { *out << c.name; }

// 300 characters, longer than a single file name may be on common file systems.
const QString kLongName = QString(300, u'x');
// Blanks, both quotes, "%", "$", a backtick, a line break and Chinese: taken literally.
const QString kShellName = QStringLiteral(u"it's \"q\" %PATH% $HOME `id`\n中文.txt");

// Entries dropped as unsafe leave no error; ok is false only where extraction must stop. In
// name_too_long, after.txt is absent, so the first failing entry ends the run.
const THostileCase kCases[] = {
    {"plain", {Folder("sub"), File("sub/a.txt", "a"), File("b.txt", "b")}, {{"sub/a.txt", "a"}, {"b.txt", "b"}}},
    {"absolute", {File("{root}/outside.txt"), File("/tmp/../{root}/outside.txt"), File("kept.txt")}, {{"kept.txt", "data"}}},
    {"parent", {File("../outside.txt"), File("../../../outside.txt"), File("sub/../../outside.txt"), File("kept.txt")},
        {{"kept.txt", "data"}}},
    {"drive", {File("C:\\outside.txt"), File("c:outside.txt"), File("D:/outside.txt"), File("kept.txt")},
        {{"kept.txt", "data"}}},
    // Qt takes a path beginning with ":" for one of its resources.
    {"resource_like_names", {File(":top.txt", "t"), File(":dir/in.txt", "i")}, {{":top.txt", "t"}, {":dir/in.txt", "i"}}},
    {"backslash", {File("sub\\inner.txt", "in"), File("..\\..\\outside.txt"), File("\\outside.txt")},
        {{"sub/inner.txt", "in"}}},
    {"symlink_then_through_it",
        {Special("link", TArchiveEntryType::Symlink, "{root}"), Special("up", TArchiveEntryType::Symlink, "../.."),
            File("link/through.txt", "t"), File("up/through.txt", "u")},
        {{"link/through.txt", "t"}, {"up/through.txt", "u"}}},
    {"device", {Special("char", TArchiveEntryType::CharDevice), File("kept.txt")}, {{"kept.txt", "data"}}},
    // Not one after the other: RAR 4 takes a repeated name as the next part of a split file.
    {"duplicate_names", {File("dup.txt", "first"), File("other.txt"), File("dup.txt", "second")},
        {{"dup.txt", "second"}, {"other.txt", "data"}}},
    {"empty_names", {File("."), File("./"), File("sub/.."), File("kept.txt")}, {{"kept.txt", "data"}}},
    {"shell_characters", {File(kShellName, "s"), File("dir $x/" + kShellName, "d")},
        {{kShellName, "s"}, {"dir $x/" + kShellName, "d"}}},
    {"name_too_long", {File("before.txt", "b"), File(kLongName), File("after.txt", "a")}, {{"before.txt", "b"}}, false},
    {"file_where_a_folder_belongs", {File("x", "1"), File("x/y", "2")}, {{"x", "1"}}, false},
};

class ArchiveScratch : public ::testing::Test {
protected:
    // A package folder whose own name holds what shells and desktop files take specially.
    QString Target() const { return root.filePath(QStringLiteral(u"a/b/pack 'q' \"d\" $x %p% `id`\n中")); }

    // Replaces "{root}" with the scratch folder's encoded path, so absolute names and link targets
    // aim at a real place just outside the package.
    TExtraction Extract(const TPackerCase &packer, QList<TArchiveEntry> entries)
    {
        for (TArchiveEntry &entry : entries) {
            entry.Name.replace("{root}", QFile::encodeName(root.path()));
            entry.Data.replace("{root}", QFile::encodeName(root.path()));
        }
        const QString archive = root.filePath(QStringLiteral("package"));
        testing::WriteFile(archive, packer.build(entries));
        // From the scratch folder, so that what lands in the current folder is seen as outside.
        const QString previous = QDir::currentPath();
        // The current directory is restored afterwards, so other tests are unaffected.
        QDir::setCurrent(root.path());
        TExtraction extraction = ExtractArchive(archive, packer.format, Target());
        QDir::setCurrent(previous);
        return extraction;
    }

    // Every file in the package folder with its content; fails on anything that lies outside
    // it (the archive and the folders above it aside) or is neither a file nor a folder.
    std::map<QString, QByteArray> Files() const
    {
        const QString inside = Target() + u'/';
        // Only the archive, the package folder and the two folders above it may lie outside the
        // package.
        const QStringList allowed{root.filePath(QStringLiteral("package")), root.filePath(QStringLiteral("a")),
            root.filePath(QStringLiteral("a/b")), Target()};
        std::map<QString, QByteArray> files;
        // Hidden and System make the walk list fifos, device nodes and broken links as well, so
        // the checks below can catch them.
        QDirIterator walk(root.path(), QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
            QDirIterator::Subdirectories);
        while (walk.hasNext()) {
            const QString path = walk.next();
            const QFileInfo info = walk.fileInfo();
            if (allowed.contains(path))
                continue;
            EXPECT_TRUE(path.startsWith(inside)) << "written outside: " << path.toStdString();
            EXPECT_FALSE(info.isSymLink()) << path.toStdString();
            EXPECT_TRUE(info.isFile() || info.isDir()) << path.toStdString();
            // Only regular files are read; anything else has already failed an expectation above.
            if (info.isFile() && !info.isSymLink()) {
                QFile file(path);
                EXPECT_TRUE(file.open(QIODevice::ReadOnly));
                files[path.mid(inside.size())] = file.readAll();
            }
        }
        return files;
    }

    QTemporaryDir root;
};

class HostileArchive : public ArchiveScratch, public ::testing::WithParamInterface<std::tuple<TPackerCase, THostileCase>> {};

TEST_P(HostileArchive, WritesOnlyFilesAndFoldersInsideThePackageFolder)
{
    const auto &[packer, c] = GetParam();
    const TExtraction extraction = Extract(packer, c.entries);
    EXPECT_EQ(extraction.Ok, c.ok) << extraction.Error.toStdString();
    // An error text is present exactly when extraction fails.
    EXPECT_EQ(extraction.Error.isEmpty(), c.ok);
    EXPECT_EQ(Files(), c.files);
    // Each reported name must already be in the form SafeEntryPath gives, so the names are safe to
    // pass on.
    for (const TExtractedEntry &entry : extraction.Entries)
        EXPECT_EQ(SafeEntryPath(entry.Name), entry.Name);
}

INSTANTIATE_TEST_SUITE_P(Packers, HostileArchive, ::testing::Combine(::testing::ValuesIn(kPackers), ::testing::ValuesIn(kCases)),
    [](const auto &info) {
        // Test names read packer then case, for example "zip_plain".
        return std::string(std::get<0>(info.param).name) + "_" + std::get<1>(info.param).name;
    });

TEST_F(ArchiveScratch, NamesInTheCodePageAreReadAsChinese)
{
    // The second byte of "乗" in code page 936 is the one of "\".
    const QList<TArchiveEntry> entries{AnsiFile(QStringLiteral(u"游戏\\乗.txt"), "g"), AnsiFile(QStringLiteral(u"登陆器.txt"), "l")};
    const std::map<QString, QByteArray> expected{{QStringLiteral(u"游戏/乗.txt"), "g"}, {QStringLiteral(u"登陆器.txt"), "l"}};
    // Only zip and RAR 4 are used, since these entries have no Unicode flag. The real backslash
    // becomes a folder separator, while the backslash byte inside "乗" must not split the name.
    for (const TPackerCase &packer : {kPackers[0], kPackers[1]}) {
        // Clears the previous packer's output so Files sees only this run.
        QDir(Target()).removeRecursively();
        const TExtraction extraction = Extract(packer, entries);
        EXPECT_TRUE(extraction.Ok) << packer.name << ": " << extraction.Error.toStdString();
        EXPECT_EQ(Files(), expected) << packer.name;
    }
}

TEST_F(ArchiveScratch, NoPipeOrDeviceIsEverMade)
{
    for (const TPackerCase &packer : kPackers) {
        QDir(Target()).removeRecursively();
        Extract(packer, {Special("fifo", TArchiveEntryType::Fifo), Special("char", TArchiveEntryType::CharDevice)});
        // The extraction result is ignored; only Files' checks on entry types matter here.
        Files(); // fails on anything but files and folders
    }
}

TEST_F(ArchiveScratch, HardLinksAreRefused)
{
    // Only RAR 5 is used. One link points at the archive outside and one at a kept file; both are
    // refused without failing the run.
    const TExtraction extraction = Extract(kPackers[2], {Special("hard", TArchiveEntryType::Hardlink, "{root}/package"),
                                                            Special("hard2", TArchiveEntryType::Hardlink, "kept.txt"), File("kept.txt")});
    EXPECT_TRUE(extraction.Ok) << extraction.Error.toStdString();
    EXPECT_EQ(extraction.Refused.size(), 2);
    EXPECT_EQ(Files(), (std::map<QString, QByteArray>{{"kept.txt", "data"}}));
}

} // namespace
} // namespace zelto
