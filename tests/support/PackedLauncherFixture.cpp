/*
 * Makes the launcher images and sample records the packing tests share, plus small file helpers.
 * Failures are reported through gtest checks inside the helpers, so each still returns something
 * the test can go on with. PackedLauncher appends BuildAppendedData's output to an image from
 * MakePe32Image or MakeElfImage, and SignedLauncher adds a certificate table to such a packed PE32
 * file.
 */
#include "PackedLauncherFixture.h"

#include "support/SkinTree.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QtEndian>

#include <gtest/gtest.h>

namespace zelto::testing {

// The size must be at least 282 bytes, since the optional-header magic is written at offset 280
// without growing the array.
QByteArray MakePe32Image(qsizetype size)
{
    QByteArray image(size, '\0');
    image.replace(0, 2, "MZ");
    // e_lfanew, the offset of the PE signature, goes at 0x3C.
    qToLittleEndian<quint32>(256, image.data() + 0x3C);
    image.replace(256, 4, QByteArray("PE\0\0", 4));
    // The 4-byte signature and the 20-byte COFF header put the optional header at 256 + 24 = 280;
    // 0x10B there marks PE32, whose data directories place the certificate-table entry at 280 +
    // 128 = 408.
    qToLittleEndian<quint16>(0x10B, image.data() + 256 + 24);
    return image;
}

QByteArray MakeElfImage(qsizetype size)
{
    QByteArray image(size, '\0');
    // Only the four-byte magic is set; the rest of the image stays zero.
    image.replace(0, 4, "\x7F" "ELF");
    return image;
}

TLauncherConfiguration SampleConfiguration()
{
    TLauncherConfiguration record;
    for (const TConfigurationField &field : LauncherConfigurationFields()) {
        if (field.kind == TConfigurationFieldKind::Text) {
            // Each text field gets "<field name>-value", so every field's text differs from the
            // others; the integers are set by hand below.
            EXPECT_TRUE(SetFieldText(record, field, QStringLiteral("%1-value").arg(QLatin1String(field.name))));
        }
    }
    // Replaces the value the loop gave the title, so the title alone holds Chinese text.
    EXPECT_TRUE(record.sTitle.SetText(QStringLiteral(u"传奇世界")));
    record.nGMNum = 7;
    record.nGMChannel = 1201;
    return record;
}

TComponentNode SampleSkinTree()
{
    using namespace zelto::testing;
    return Node(QStringLiteral("TuForm"), QStringLiteral("MainForm"),
                { Prop(QStringLiteral("ClientWidth"), IntValue(867)),
                  Prop(QStringLiteral("Caption"), TextValueOf(QStringLiteral(u"登录器"))) },
                { Node(QStringLiteral("TuStartBtton"), QStringLiteral("BtnStart"),
                       { Prop(QStringLiteral("Left"), IntValue(12)),
                         Prop(QStringLiteral("Picture.Data"), BinaryValue(QByteArray("\x89PNG\r\n\x1A\n....", 12))) }),
                  Node(QStringLiteral("TuIDEdit"), QStringLiteral("EditID"),
                       { Prop(QStringLiteral("Font.Name"), TextValueOf(QStringLiteral("Tahoma"))) }) });
}

QByteArray PackedLauncher(const QByteArray &image, const TAppendedContent &content)
{
    const std::optional<QByteArray> appended = BuildAppendedData(image.size(), content);
    EXPECT_TRUE(appended.has_value());
    // When BuildAppendedData fails, the test is marked failed and the bare image is returned.
    return image + appended.value_or(QByteArray());
}

QByteArray SignedLauncher(QByteArray packedPe32, int filler, qsizetype certificateSize)
{
    QByteArray certificate(certificateSize, '\xC5');
    // The certificate's first four bytes hold its own length, little-endian; the remaining bytes
    // keep the 0xC5 filler.
    qToLittleEndian<qint32>(qint32(certificateSize), certificate.data()); // WIN_CERTIFICATE dwLength
    EXPECT_TRUE(AppendCertificateTable(packedPe32, certificate, filler));
    // The parameter is a copy, changed in place and returned.
    return packedPe32;
}

void WriteFile(const QString &path, const QByteArray &bytes)
{
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    // An ASSERT in this void helper returns from the helper only; the calling test goes on unless
    // it checks for a fatal failure.
    ASSERT_TRUE(file.open(QIODevice::WriteOnly)) << path.toStdString();
    ASSERT_EQ(file.write(bytes), bytes.size());
}

QByteArray ReadFile(const QString &path)
{
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << path.toStdString();
    // When the open fails, readAll returns an empty array.
    return file.readAll();
}

} // namespace zelto::testing
