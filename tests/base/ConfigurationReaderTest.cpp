/*
 * Checks how a launcher file's appended configuration is located and read. PackedLauncher appends
 * a record, skin stream and two packages behind an ELF or PE32 image, and SignedLauncher adds a
 * certificate table after them. The reader searches for the trailer, skipping that table, and
 * returns the location, the record and a fault. A failed read gives a default record, an empty
 * skin and a termination request, which ApplicationTerminationRequested reports. Every case is
 * written to a file in the fixture's temporary folder.
 */
#include "base/AppendedData.h"
#include "base/ConfigurationReader.h"
#include "base/Termination.h"
#include "support/PackedLauncherFixture.h"

#include <QBuffer>
#include <QFile>
#include <QTemporaryDir>
#include <QtEndian>

#include <gtest/gtest.h>

namespace zelto {
namespace {

using testing::MakeElfImage;
using testing::MakePe32Image;
using testing::PackedLauncher;
using testing::SampleConfiguration;
using testing::SignedLauncher;
using testing::WriteFile;

// The trailer's FileSize and the record's skin offset both come out as this image size.
constexpr qsizetype kImageSize = 4096;

TAppendedContent SampleContent(qsizetype length32, qsizetype length64)
{
    TAppendedContent content;
    content.record = SampleConfiguration();
    content.skinStream = QByteArray("stored skin bytes");
    // The packages are filled with distinct bytes, so reading one at the other's offset shows up
    // in the comparisons.
    content.package32 = QByteArray(length32, '3');
    content.package64 = QByteArray(length64, '6');
    return content;
}

qint64 SkipOf(const QByteArray &file)
{
    // QBuffer needs a non-const array, hence the copy; the buffer is opened only for reading.
    QByteArray copy = file;
    QBuffer buffer(&copy);
    buffer.open(QIODevice::ReadOnly);
    return SearchTrailerSkip(buffer);
}

class ConfigurationReader : public ::testing::Test {
protected:
    QString Write(const QString &name, const QByteArray &bytes)
    {
        const QString path = m_folder.filePath(name);
        WriteFile(path, bytes);
        return path;
    }

    QTemporaryDir m_folder;
};

struct LayoutCase {
    const char *name;
    qsizetype length32;
    qsizetype length64;
    int filler; // bytes between trailer and certificate table; -1: not signed
};

TEST_F(ConfigurationReader, FindsTheRecordAndThePackagesInUnsignedAndSignedFiles)
{
    const LayoutCase cases[] = {
        { "unsigned, no packages", 0, 0, -1 },
        { "unsigned, both packages", 1000, 3000, -1 },
        { "unsigned, 64-bit package only", 0, 77, -1 },
        { "signed right after the trailer", 0, 0, 0 },
        { "signed after 87 filler bytes", 0, 0, 87 },
        { "signed after 5 filler bytes, with packages", 10, 20, 5 },
    };
    for (const LayoutCase &c : cases) {
        SCOPED_TRACE(c.name);
        const TAppendedContent content = SampleContent(c.length32, c.length64);
        QByteArray file = PackedLauncher(MakePe32Image(kImageSize), content);
        // The size before signing, so the difference is exactly what signing added.
        const qint64 unsignedSize = file.size();
        if (c.filler >= 0)
            file = SignedLauncher(file, c.filler);
        const QString path = Write(QString::fromLatin1(c.name) + QStringLiteral(".exe"), file);

        const TConfigurationRead read = LoadLauncherConfiguration(path);
        ASSERT_TRUE(read.Ok()) << read.Describe().toStdString();
        // The skip equals the bytes behind the unsigned file, filler plus certificate table, and
        // is 0 when the file is unsigned.
        EXPECT_EQ(read.location.skip, file.size() - unsignedSize);
        EXPECT_EQ(read.location.trailer.FileSize, kImageSize);
        EXPECT_EQ(read.location.trailer.Length32, c.length32);
        EXPECT_EQ(read.location.trailer.Length64, c.length64);
        // Both package offsets must point at their own bytes, even when a length is 0.
        EXPECT_EQ(file.mid(read.location.Package32Offset(), c.length32), content.package32);
        EXPECT_EQ(file.mid(read.location.Package64Offset(), c.length64), content.package64);

        TLauncherConfiguration expected = content.record;
        // The reader returns the record with the skin range filled in: it starts at the image's
        // end and spans the stored skin.
        expected.nSkinOffset = qint32(kImageSize);
        expected.nSkinSize = qint32(content.skinStream.size());
        EXPECT_EQ(read.record.ToBytes(), expected.ToBytes());
        // The title, the same in every case, comes from SampleConfiguration.
        EXPECT_EQ(ReadTitle(path), QStringLiteral(u"传奇世界"));
        EXPECT_EQ(ReadSkinStream(path), content.skinStream);
    }
    // None of these well-formed files may request termination.
    EXPECT_FALSE(ApplicationTerminationRequested());
}

TEST_F(ConfigurationReader, EmptyAndFullLengthTextFieldsReadBack)
{
    TAppendedContent content = SampleContent(0, 0);
    ASSERT_TRUE(content.record.sTitle.SetText(QString()));
    // 255 units of URL and ten CJK units in the app name, alongside an empty title.
    ASSERT_TRUE(content.record.ServerListURL.SetText(QString(255, QLatin1Char('u'))));
    ASSERT_TRUE(content.record.sAppName.SetText(QString(10, QChar(u'传'))));
    // An ELF image here; each text field must read back unchanged.
    const TLauncherConfiguration read = ReadLauncherConfiguration(Write("fields", PackedLauncher(MakeElfImage(), content)));
    EXPECT_EQ(read.sTitle.Text(), QString());
    EXPECT_EQ(read.ServerListURL.Text(), QString(255, QLatin1Char('u')));
    EXPECT_EQ(read.sAppName.Text(), QString(10, QChar(u'传')));
}

TEST_F(ConfigurationReader, DamagedBlockGivesMeaninglessRecordWithoutError)
{
    QByteArray file = PackedLauncher(MakeElfImage(), SampleContent(0, 0));
    // The block lies directly before the trailer at the end of the file.
    const qsizetype block = file.size() - kConfigurationTrailerSize - kConfigurationBlockSize;
    for (qsizetype i = block + 100; i < block + 140; ++i)
        file[i] = char(file[i] ^ 0x5A);
    const TConfigurationRead read = LoadLauncherConfiguration(Write("damaged", file));
    // Nothing rejects the changed block: the read succeeds, yet the record differs from the
    // sample.
    ASSERT_TRUE(read.Ok());
    EXPECT_NE(read.record.ToBytes(), SampleConfiguration().ToBytes());
}

TEST_F(ConfigurationReader, UnreadableFilesRequestTerminationWithoutReadingOutside)
{
    const QByteArray packed = PackedLauncher(MakeElfImage(), SampleContent(0, 0));
    QByteArray hugeLengths = packed;
    // The trailer is the last 16 bytes; the values 12 and 8 bytes from the end are overwritten
    // here and in the two copies below.
    qToLittleEndian<qint32>(0x7FFFFFFF, hugeLengths.data() + hugeLengths.size() - 12);
    qToLittleEndian<qint32>(0x7FFFFFFF, hugeLengths.data() + hugeLengths.size() - 8);
    QByteArray pastTheStart = packed;
    // A value of the file's full size makes the block start before byte 0.
    qToLittleEndian<qint32>(qint32(pastTheStart.size()), pastTheStart.data() + pastTheStart.size() - 12);
    QByteArray pastTheEnd = packed;
    // A negative length of one block size puts the block past the end.
    qToLittleEndian<qint32>(-qint32(kConfigurationBlockSize), pastTheEnd.data() + pastTheEnd.size() - 8);
    // Signed with one filler byte more than the search reaches: the last bytes of the
    // certificate table are taken for the trailer.
    const QByteArray packedPe = PackedLauncher(MakePe32Image(), SampleContent(0, 0));
    QByteArray trailerOutOfReach = SignedLauncher(packedPe, kMaxCertificateFiller);
    // One zero byte inserted between trailer and filler makes the filler kMaxCertificateFiller + 1
    // bytes.
    trailerOutOfReach.insert(packedPe.size(), '\0');
    // The certificate entry is moved on by the filler plus that byte, so the table is still found
    // where it now starts.
    qToLittleEndian<qint32>(qint32(packedPe.size() + kMaxCertificateFiller + 1),
                            trailerOutOfReach.data() + kCertificateEntryOffset);

    struct Case {
        const char *name;
        QByteArray bytes;
        TConfigurationFault fault;
    };
    const Case cases[] = {
        { "empty file", QByteArray(), TConfigurationFault::ShorterThanTrailer },
        { "15 bytes", QByteArray(15, '\x01'), TConfigurationFault::ShorterThanTrailer },
        { "a bare trailer", packed.right(16), TConfigurationFault::BlockOutsideFile },
        { "a program that was never packed", MakeElfImage(8192), TConfigurationFault::NoTrailer },
        { "lengths of 2 GiB each", hugeLengths, TConfigurationFault::BlockOutsideFile },
        { "block before the file's start", pastTheStart, TConfigurationFault::BlockOutsideFile },
        { "block over the file's end", pastTheEnd, TConfigurationFault::BlockOutsideFile },
        { "signed, trailer out of the search's reach", trailerOutOfReach, TConfigurationFault::NoTrailer },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = Write(QString::fromLatin1(c.name), c.bytes);
        // Each case must give the stated fault, a default record, a termination request and no
        // skin.
        EXPECT_EQ(LoadLauncherConfiguration(path).fault, c.fault);
        EXPECT_EQ(ReadLauncherConfiguration(path).ToBytes(), TLauncherConfiguration().ToBytes());
        EXPECT_TRUE(ApplicationTerminationRequested());
        EXPECT_TRUE(ReadSkinStream(path).isEmpty());
    }
    // A path that does not exist gives Unreadable, not NoTrailer.
    EXPECT_EQ(LoadLauncherConfiguration(m_folder.filePath("missing")).fault, TConfigurationFault::Unreadable);
}

// A cut file ends in arbitrary bytes taken for a trailer; whatever they say, a block that
// is accepted lies inside the file.
TEST_F(ConfigurationReader, EveryCutOfAPackedFileStaysInsideTheFile)
{
    const QByteArray packed = PackedLauncher(MakePe32Image(), SampleContent(5, 5));
    // Every prefix, from 0 bytes to the whole file.
    for (qsizetype size = 0; size <= packed.size(); ++size) {
        QByteArray cut = packed.left(size);
        QBuffer buffer(&cut);
        buffer.open(QIODevice::ReadOnly);
        const TConfigurationRead read = ReadConfigurationFrom(buffer, SearchTrailerSkip(buffer));
        if (read.Ok()) {
            // An accepted block must start at or after byte 0 and end at or before the cut.
            EXPECT_GE(read.location.BlockOffset(), 0) << size;
            EXPECT_LE(read.location.BlockOffset() + kConfigurationBlockSize, size) << size;
        }
        // A read succeeds exactly for the uncut file; no shorter prefix is accepted.
        EXPECT_EQ(read.Ok() && size == packed.size(), size == packed.size()) << size;
    }
}

TEST_F(ConfigurationReader, SkinRangeOutsideTheFileGivesAnEmptyStream)
{
    TAppendedContent content = SampleContent(0, 0);
    QByteArray file = PackedLauncher(MakeElfImage(), content);
    QBuffer buffer(&file);
    buffer.open(QIODevice::ReadOnly);
    struct Range {
        qint32 offset;
        qint32 size;
    };
    // The cases are a negative offset, a negative size, 0x7FFFFFF0 twice (4294967264, past qint32)
    // and a range past the end; each reads as empty.
    for (const Range range : { Range { -1, 4 }, Range { 10, -1 }, Range { 0x7FFFFFF0, 0x7FFFFFF0 }, Range { 100, 100000 } }) {
        TLauncherConfiguration record;
        record.nSkinOffset = range.offset;
        record.nSkinSize = range.size;
        EXPECT_TRUE(ReadSkinStreamFrom(buffer, record).isEmpty()) << range.offset << " " << range.size;
    }
}

// Our Linux launcher is an ELF file; at 408 it holds program-header bytes that may look
// like a certificate entry pointing at a planted trailer.
TEST_F(ConfigurationReader, CertificateEntryCountsOnlyInAPe32Image)
{
    // Writes a table offset and size, little-endian, at the certificate entry of a copy of file.
    const auto plantEntry = [](QByteArray file, qint32 offset, qint32 size) {
        qToLittleEndian<qint32>(offset, file.data() + kCertificateEntryOffset);
        qToLittleEndian<qint32>(size, file.data() + kCertificateEntryOffset + 4);
        return file;
    };
    const QByteArray elfPacked = PackedLauncher(MakeElfImage(), SampleContent(0, 0));
    // Entry claiming the last 200 bytes are a certificate table; 16 bytes before them a
    // fake trailer with the magic value.
    QByteArray elf = plantEntry(elfPacked, qint32(elfPacked.size() - 200), 200);
    // The flag goes in the last four of the 16 bytes before the planted table, where a trailer
    // would end.
    qToLittleEndian<qint32>(kConfigurationTrailerFlag, elf.data() + elf.size() - 200 - 4);
    // In an ELF image the entry is ignored: the skip is 0 and the real trailer still loads.
    EXPECT_EQ(SkipOf(elf), 0);
    const QString elfPath = Write("elf", elf);
    EXPECT_TRUE(LoadLauncherConfiguration(elfPath).Ok());

    // The same tail bytes behind a PE32 image, with the same entry.
    const QByteArray pe = plantEntry(MakePe32Image() + elf.mid(MakePe32Image().size()), qint32(elf.size() - 200), 200);
    EXPECT_EQ(SkipOf(pe), 200) << "the same bytes in a PE32 image are a signature";

    struct Case {
        const char *name;
        qint32 offset;
        qint32 size;
    };
    const QByteArray pePacked = PackedLauncher(MakePe32Image(), SampleContent(0, 0));
    const Case outside[] = {
        { "zero size", 500, 0 },
        { "negative offset", -5, 100 },
        { "table past the end", qint32(pePacked.size() - 10), 100 },
        { "table larger than the file", 1, 0x7FFFFFFF },
    };
    // An entry that is empty, negative or reaching outside the file is ignored, leaving a skip of
    // 0.
    for (const Case &c : outside)
        EXPECT_EQ(SkipOf(plantEntry(pePacked, c.offset, c.size)), 0) << c.name;
}

TEST_F(ConfigurationReader, SkipIsKeptPerFileForTheProcess)
{
    const QByteArray packed = PackedLauncher(MakePe32Image(), SampleContent(0, 0));
    const QString unsignedPath = Write("unsigned.exe", packed);
    const QString signedPath = Write("signed.exe", SignedLauncher(packed, 3, 500));
    QFile unsignedFile(unsignedPath);
    QFile signedFile(signedPath);
    ASSERT_TRUE(unsignedFile.open(QIODevice::ReadOnly) && signedFile.open(QIODevice::ReadOnly));
    EXPECT_EQ(ComputeTrailerSkip(unsignedFile), 0);
    // 3 filler bytes plus the 500-byte table give a skip of 503.
    EXPECT_EQ(ComputeTrailerSkip(signedFile), 503);
    unsignedFile.close();

    // Once computed, the skip of a path stays, as the launcher reuses it for its own file.
    WriteFile(unsignedPath, SignedLauncher(packed, 0, 64));
    QFile rewritten(unsignedPath);
    ASSERT_TRUE(rewritten.open(QIODevice::ReadOnly));
    EXPECT_EQ(ComputeTrailerSkip(rewritten), 0);
}

} // namespace
} // namespace zelto
