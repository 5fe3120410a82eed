/*
 * Reads back what the launcher hands to the game client and turns each item into a value or into
 * one sentence naming the first check that failed. An environment file is checked in this order:
 * size, marker, cipher length, deciphering, JSON parsing and object type. A launch argument goes
 * through Base64, deciphering, record size and the two fixed constants. LaunchRecordToJson lays a
 * decoded record out as JSON and adds the offsets of any reserved byte that is not zero.
 */
#include "launch/LaunchInspection.h"

#include "base/PasswordCodec.h"
#include "base/Xxtea.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>

namespace zelto {
namespace {

// sizeof counts the marker array's terminating zero, which the file does not carry.
constexpr qsizetype kMarkerSize = sizeof kEnvelopeMarker - 1;

TEnvironmentRead EnvironmentError(const QString &error)
{
    TEnvironmentRead read;
    read.error = error;
    return read;
}

// Offsets of the bytes that must be zero, as [first, end) ranges.
constexpr std::pair<int, int> kZeroRanges[] = {
    { 163, 196 }, { 198, 297 }, { 365, 372 }, { 373, 374 }, { 376, 632 }, { 633, 634 }, { 634, 764 },
};

// Expects at least 764 bytes, as ToBytes gives. The ranges cover every zero-filled gap of the
// record and the Reserved634 field with the two bytes after it, so a stray byte at offset 400 is
// reported as 400.
QJsonArray NonZeroReservedOffsets(const QByteArray &bytes)
{
    QJsonArray offsets;
    for (const auto &[first, end] : kZeroRanges) {
        for (int offset = first; offset < end; ++offset) {
            if (bytes[offset] != 0)
                offsets.append(offset);
        }
    }
    return offsets;
}

} // namespace

TEnvironmentRead DecodeEnvironmentFile(const QByteArray &bytes)
{
    if (!bytes.startsWith(QByteArrayView(kEnvelopeMarker, kMarkerSize)))
        return EnvironmentError(QStringLiteral("does not start with the marker \"%1\"").arg(QLatin1String(kEnvelopeMarker)));
    const qsizetype cipherSize = bytes.size() - kMarkerSize;
    // With the marker stripped, 12 cipher bytes pass, while 10 or 4 fail before any deciphering is
    // tried.
    if (cipherSize < 8 || cipherSize % 4 != 0)
        return EnvironmentError(QStringLiteral("holds %1 bytes of cipher text after the marker; the environment format "
                                               "has a multiple of 4, at least 8")
                                    .arg(cipherSize));
    QByteArray plain;
    OpenEnvelope(bytes, &plain);
    // An empty plain text is taken as failure to decipher.
    if (plain.isEmpty())
        return EnvironmentError(QStringLiteral("does not decipher under the environment key \"%1\" (damaged, or written "
                                               "with another key)")
                                    .arg(QLatin1String(kEnvironmentKey)));
    QJsonParseError parseError;
    const QJsonDocument document = QJsonDocument::fromJson(plain, &parseError);
    if (parseError.error != QJsonParseError::NoError)
        return EnvironmentError(QStringLiteral("deciphers to text that is not JSON (%1 at offset %2)")
                                    .arg(parseError.errorString())
                                    .arg(parseError.offset));
    if (!document.isObject())
        return EnvironmentError(QStringLiteral("deciphers to JSON that is not an object"));
    TEnvironmentRead read;
    read.document = document.object();
    return read;
}

TEnvironmentRead ReadEnvironmentFile(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return EnvironmentError(QStringLiteral("cannot be read: %1").arg(file.errorString()));
    // A longer file is refused before any read, and the read is capped at the same limit.
    if (file.size() > kMaxEnvironmentFileSize)
        return EnvironmentError(QStringLiteral("is %1 bytes long, too long for an environment file").arg(file.size()));
    return DecodeEnvironmentFile(file.read(kMaxEnvironmentFileSize));
}

TLaunchArgumentRead DecodeLaunchArgument(const QString &argument)
{
    TLaunchArgumentRead read;
    // AbortOnBase64DecodingErrors fails on any character outside Base64; an empty argument decodes
    // without error, so the separate test refuses it.
    const auto base64 = QByteArray::fromBase64Encoding(argument.toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
    if (!base64 || argument.isEmpty()) {
        read.error = QStringLiteral("is not Base64 text");
        return read;
    }
    // Deciphering starts again from the argument text; the Base64 result above served only as the
    // check.
    const QByteArray bytes = DecryptLaunchArgument(argument);
    read.record = TLaunchRecord::FromBytes(bytes);
    if (!read.record) {
        read.error = QStringLiteral("deciphers to %1 bytes, not the %2 of a launch record").arg(bytes.size()).arg(TLaunchRecord::kSize);
        return read;
    }
    // A record with the wrong constants is still returned alongside the error, so a caller can
    // show both.
    if (read.record->Constant196 != kLaunchRecordConstant196 || read.record->Constant375 != kLaunchRecordConstant375)
        read.error = QStringLiteral("deciphers to a record whose constants are 0x%1 at 196 and %2 at 375, not 0x4201 "
                                    "and 9 (another password, or not a launch argument)")
                         .arg(quint16(read.record->Constant196), 4, 16, QLatin1Char('0'))
                         .arg(read.record->Constant375);
    return read;
}

QJsonObject LaunchRecordToJson(const TLaunchRecord &record)
{
    // Little-endian fields are converted to plain integers for QJsonValue; the reserved check runs
    // over the record's own bytes.
    return {
        { QLatin1String("serverName"), record.ServerName.Text() },
        { QLatin1String("serverAddr"), record.ServerAddr.Text() },
        { QLatin1String("serverKey"), record.ServerKey.Text() },
        { QLatin1String("resFolder"), record.ResFolder.Text() },
        { QLatin1String("port"), qint32(record.Port) },
        { QLatin1String("fullScreen"), record.FullScreen },
        { QLatin1String("waitVBlank"), record.WaitVBlank },
        { QLatin1String("do3D"), record.Do3D },
        { QLatin1String("enabledMini"), record.EnabledMini },
        { QLatin1String("width"), qint32(record.ScreenWidth) },
        { QLatin1String("height"), qint32(record.ScreenHeight) },
        { QLatin1String("newInterface"), record.NewInterface },
        { QLatin1String("clientType"), record.ClientType },
        { QLatin1String("autoClientType"), record.AutoClientType },
        { QLatin1String("assistantKind"), record.AssistantKind },
        { QLatin1String("constant196"), quint16(record.Constant196) },
        { QLatin1String("constant375"), record.Constant375 },
        { QLatin1String("nonZeroReserved"), NonZeroReservedOffsets(record.ToBytes()) },
    };
}

} // namespace zelto
