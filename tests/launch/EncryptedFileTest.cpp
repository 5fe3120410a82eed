/*
 * Tests WriteEncryptedFile's output size and its round trip through OpenEnvelope, its replacing of
 * an older file and its error on a bad path. Also checks that EncryptedFileTraceLines masks the
 * session's tokens.
 */
#include "launch/EncryptedFile.h"
#include "base/Xxtea.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <stdexcept>

namespace zelto {
namespace {

class EncryptedFileTest : public ::testing::Test {
protected:
    QByteArray readBack(const QString &path)
    {
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::ReadOnly));
        return file.readAll();
    }

    QTemporaryDir m_dir;
};

TEST_F(EncryptedFileTest, FileSizeIsMarkerPlusLengthWordAndPaddedText)
{
    const QString path = m_dir.filePath(QStringLiteral("env.json"));
    // Each size is 8 leading bytes, a 4-byte length word and the UTF-8 text padded to whole 4-byte
    // words: 20 bytes give 8+4+20=32, 21 bytes pad to 24 for 36, and 11 bytes (中 takes 3) pad to
    // 12 for 24.
    const struct {
        QString text;
        qint64 fileSize;
    } cases[] = {
        {QStringLiteral("{\"channel\":1,\"gm\":2}"), 32}, // 20 bytes
        {QStringLiteral("{\"channel\":1,\"gm\":23}"), 36}, // 21 bytes
        {QStringLiteral(u"{\"u\":\"中\"}"), 8 + 4 * (3 + 1)}, // 11 UTF-8 bytes
    };
    for (const auto &c : cases) {
        WriteEncryptedFile(path, c.text);
        const QByteArray written = readBack(path);
        EXPECT_EQ(written.size(), c.fileSize) << qPrintable(c.text);
        QByteArray plain;
        ASSERT_TRUE(OpenEnvelope(written, &plain));
        EXPECT_EQ(plain, c.text.toUtf8()); // no byte-order mark, no terminator
    }
}

TEST_F(EncryptedFileTest, ReplacesALongerPreviousFile)
{
    const QString path = m_dir.filePath(QStringLiteral("env.json"));
    WriteEncryptedFile(path, QString(500, u'x'));
    WriteEncryptedFile(path, QStringLiteral("{}"));
    // The 2 bytes of "{}" pad to one word, giving 8+4+4=16, so nothing of the earlier 500-byte
    // file is left behind.
    EXPECT_EQ(readBack(path).size(), 8 + 8);
}

TEST(EncryptedFileTrace, MasksTheSessionsTokens)
{
    const QString text = QStringLiteral(R"({"user_id":"501","token":"tk-501","ext_token":"tk-501","gm":3})");
    // 17 words after the 8 leading bytes make the 76 bytes the trace must report.
    const QString lines = EncryptedFileTraceLines(QStringLiteral("env.json"), text, text.size(), 8 + 4 * 17).join(u'\n');
    EXPECT_FALSE(lines.contains(QStringLiteral("tk-501"))) << lines.toStdString();
    EXPECT_TRUE(lines.contains(QStringLiteral(R"("user_id":"501")"))) << lines.toStdString();
    EXPECT_TRUE(lines.contains(QStringLiteral("写入内容 76 bytes"))) << lines.toStdString();
}

TEST_F(EncryptedFileTest, UnwritablePathRaisesAnError)
{
    // The folder "missing" does not exist under the temporary directory, so the write throws
    // std::runtime_error.
    EXPECT_THROW(WriteEncryptedFile(m_dir.filePath(QStringLiteral("missing/env.json")), QStringLiteral("{}")),
                 std::runtime_error);
}

} // namespace
} // namespace zelto
