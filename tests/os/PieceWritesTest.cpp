#include "os/PieceWrites.h"

#include <QBuffer>

#include <gtest/gtest.h>

namespace zelto::testing {
namespace {

// Sizes around the piece size, and a write at a position inside the file.
TEST(PieceWrites, EveryByteArrivesInOrderWhateverTheSize)
{
    for (const qsizetype size : { qsizetype(0), qsizetype(1), qsizetype(65535), qsizetype(65536), qsizetype(65537),
             qsizetype(3 * 65536 + 17) }) {
        QByteArray bytes(size, Qt::Uninitialized);
        for (qsizetype i = 0; i < size; ++i)
            bytes[i] = char(i * 7 + i / 65536);
        QBuffer buffer;
        buffer.open(QIODevice::ReadWrite);
        buffer.write("head");
        EXPECT_TRUE(os::WriteInPieces(buffer, bytes)) << size;
        EXPECT_EQ(buffer.data(), "head" + bytes) << size;
    }
}

TEST(PieceWrites, AFailedPieceEndsTheWrite)
{
    QBuffer closed;
    EXPECT_FALSE(os::WriteInPieces(closed, QByteArray(100000, 'x')));
}

} // namespace
} // namespace zelto::testing
