/*
 * Checks that TReplacedFile, ReplaceFileContent and ReplaceFileContentUnsynced put a whole new
 * content in place, or keep the old content when writing fails. SetUp writes kOld into
 * settings.ini before each test. ScopedFileSizeLimit caps the file size so that writes fail as
 * they would on a full disk. FolderEntries lists hidden files too, so a working copy left beside
 * the target would show.
 */
#include "os/ReplacedFile.h"
#include "support/FileSizeLimit.h"
#include "support/QtPrinters.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace zelto::os {
namespace {

QByteArray ReadAll(const QString &path)
{
    QFile file(path);
    // '<missing>' matches no expected content, so a vanished file fails the comparison instead of
    // passing as empty.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

class ReplacedFile : public ::testing::Test {
protected:
    void SetUp() override
    {
        QFile old(Path());
        ASSERT_TRUE(old.open(QIODevice::WriteOnly));
        old.write(kOld);
    }
    QString Path() const { return dir.filePath(QStringLiteral("settings.ini")); }
    QStringList FolderEntries() const { return QDir(dir.path()).entryList(QDir::Files | QDir::Hidden); }

    const QByteArray kOld = "[Client]\r\nAccount=player1\r\n";
    QTemporaryDir dir;
};

TEST_F(ReplacedFile, WholeContentTakesThePlace)
{
    TReplacedFile file(Path());
    ASSERT_TRUE(file.Open());
    EXPECT_TRUE(file.Write("first "));
    EXPECT_TRUE(file.Write("second"));
    EXPECT_TRUE(file.Commit()) << file.ErrorString().toStdString();
    EXPECT_EQ(ReadAll(Path()), "first second");
    // The folder, hidden files included, holds only the target, so no working copy outlives
    // Commit.
    EXPECT_EQ(FolderEntries(), QStringList { "settings.ini" });
}

// A disk that fills up while the file is written: Qt's own commit reports success here and
// leaves an empty file.
TEST_F(ReplacedFile, FullDiskKeepsTheOldFileAndSaysSo)
{
    const struct {
        const char *name;
        QList<QByteArray> writes;
    } cases[] = {
        { "one write past the limit", { QByteArray(74, 'x') } },
        { "the second write past the limit", { QByteArray(40, 'x'), QByteArray(40, 'y') } },
    };
    // With the 64-byte limit, 74 bytes overflow in one write and 40+40 overflow only on the
    // second; either way Commit must fail, even though each Write's result is ignored.
    for (const auto &c : cases) {
        QString error;
        {
            // The limit and the file end with this block, so the checks below run without the cap
            // and after the file object has been destroyed.
            testing::ScopedFileSizeLimit full(64);
            TReplacedFile file(Path());
            ASSERT_TRUE(file.Open()) << c.name;
            for (const QByteArray &bytes : c.writes)
                file.Write(bytes);
            EXPECT_FALSE(file.Commit()) << c.name;
            error = file.ErrorString();
        }
        EXPECT_EQ(ReadAll(Path()), kOld) << c.name;
        EXPECT_TRUE(error.contains(QStringLiteral("settings.ini"))) << c.name << ": " << error.toStdString();
        EXPECT_EQ(FolderEntries(), QStringList { "settings.ini" }) << c.name << ": the new file is dropped";
    }
}

TEST_F(ReplacedFile, FolderThatCannotTakeTheFileFails)
{
    QString error;
    EXPECT_FALSE(ReplaceFileContent(dir.filePath(QStringLiteral("no/such/folder/file")), "bytes", &error));
    EXPECT_FALSE(error.isEmpty());
    EXPECT_FALSE(ReplaceFileContentUnsynced(dir.filePath(QStringLiteral("no/such/folder/file")), "bytes"));
}

TEST_F(ReplacedFile, UnsyncedFileTakesThePlaceWholeOrNotAtAll)
{
    ASSERT_TRUE(ReplaceFileContentUnsynced(Path(), "new content"));
    EXPECT_EQ(ReadAll(Path()), "new content");
    {
        testing::ScopedFileSizeLimit full(4);
        // Four bytes cannot hold "newer content", so the call fails and the earlier content must
        // survive whole.
        EXPECT_FALSE(ReplaceFileContentUnsynced(Path(), "newer content"));
    }
    EXPECT_EQ(ReadAll(Path()), "new content");
    EXPECT_EQ(FolderEntries(), QStringList { "settings.ini" });
}

} // namespace
} // namespace zelto::os
