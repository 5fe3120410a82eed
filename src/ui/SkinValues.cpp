/*
 * Turns the typed values of a skin's component stream into Qt values: integers, pixel sizes,
 * flags, texts, colours, cursors, fonts and pictures. Each converter returns an empty optional,
 * false or an empty result when a value has the wrong kind, so callers such as
 * TuControl::SetSkinProperty can count the property as skipped. Colours arrive as 0x00BBGGRR
 * numbers or as names, and both go through ColorFromTColor. Picture data is unwrapped by
 * PictureFileFromData into an image file that DecodePicture decodes later.
 */
#include "ui/SkinValues.h"

#include <QBuffer>
#include <QHash>
#include <QImageReader>

#include <algorithm>
#include <cmath>

namespace zelto {
namespace {

// The signature IsPngFile compares the start of the bytes with.
constexpr char kPngSignature[] = "\x89PNG\r\n\x1a\n";

// A colour number with the top bit set names a system colour; its low byte is the index into
// kSystemColours.
constexpr quint32 kSystemColourFlag = 0x80000000u;

// Windows' default system colours, 0x00BBGGRR, by system colour index.
constexpr quint32 kSystemColours[] = {
    0xC8C8C8, 0x000000, 0xD1B499, 0xDBCDBF, 0xF0F0F0, 0xFFFFFF, 0x646464, 0x000000,
    0x000000, 0x000000, 0xB4B4B4, 0xFCF7F4, 0xABABAB, 0xFF9933, 0xFFFFFF, 0xF0F0F0,
    0xA0A0A0, 0x6D6D6D, 0x000000, 0x000000, 0xFFFFFF, 0x696969, 0xE3E3E3, 0x000000,
    0xE1FFFF, 0x000000, 0xCC6600, 0xEAD1B9, 0xF2E4D7, 0xFF9933, 0xF0F0F0,
};

// Colour names a skin may use, mapped to the same numbers a stored colour has, so ColorValue sends
// both through ColorFromTColor. The system names carry kSystemColourFlag and their index.
const QHash<QString, quint32> &NamedColours()
{
    static const QHash<QString, quint32> colours = {
        { QStringLiteral("clBlack"), 0x000000 }, { QStringLiteral("clMaroon"), 0x000080 },
        { QStringLiteral("clGreen"), 0x008000 }, { QStringLiteral("clOlive"), 0x008080 },
        { QStringLiteral("clNavy"), 0x800000 }, { QStringLiteral("clPurple"), 0x800080 },
        { QStringLiteral("clTeal"), 0x808000 }, { QStringLiteral("clGray"), 0x808080 },
        { QStringLiteral("clSilver"), 0xC0C0C0 }, { QStringLiteral("clRed"), 0x0000FF },
        { QStringLiteral("clLime"), 0x00FF00 }, { QStringLiteral("clYellow"), 0x00FFFF },
        { QStringLiteral("clBlue"), 0xFF0000 }, { QStringLiteral("clFuchsia"), 0xFF00FF },
        { QStringLiteral("clAqua"), 0xFFFF00 }, { QStringLiteral("clWhite"), 0xFFFFFF },
        { QStringLiteral("clMoneyGreen"), 0xC0DCC0 }, { QStringLiteral("clSkyBlue"), 0xF0CAA6 },
        { QStringLiteral("clCream"), 0xF0FBFF }, { QStringLiteral("clMedGray"), 0xA4A0A0 },
        { QStringLiteral("clScrollBar"), kSystemColourFlag | 0 },
        { QStringLiteral("clBackground"), kSystemColourFlag | 1 },
        { QStringLiteral("clActiveCaption"), kSystemColourFlag | 2 },
        { QStringLiteral("clInactiveCaption"), kSystemColourFlag | 3 },
        { QStringLiteral("clMenu"), kSystemColourFlag | 4 },
        { QStringLiteral("clWindow"), kSystemColourFlag | 5 },
        { QStringLiteral("clWindowFrame"), kSystemColourFlag | 6 },
        { QStringLiteral("clMenuText"), kSystemColourFlag | 7 },
        { QStringLiteral("clWindowText"), kSystemColourFlag | 8 },
        { QStringLiteral("clCaptionText"), kSystemColourFlag | 9 },
        { QStringLiteral("clActiveBorder"), kSystemColourFlag | 10 },
        { QStringLiteral("clInactiveBorder"), kSystemColourFlag | 11 },
        { QStringLiteral("clAppWorkSpace"), kSystemColourFlag | 12 },
        { QStringLiteral("clHighlight"), kSystemColourFlag | 13 },
        { QStringLiteral("clHighlightText"), kSystemColourFlag | 14 },
        { QStringLiteral("clBtnFace"), kSystemColourFlag | 15 },
        { QStringLiteral("clBtnShadow"), kSystemColourFlag | 16 },
        { QStringLiteral("clGrayText"), kSystemColourFlag | 17 },
        { QStringLiteral("clBtnText"), kSystemColourFlag | 18 },
        { QStringLiteral("clInactiveCaptionText"), kSystemColourFlag | 19 },
        { QStringLiteral("clBtnHighlight"), kSystemColourFlag | 20 },
        { QStringLiteral("cl3DDkShadow"), kSystemColourFlag | 21 },
        { QStringLiteral("cl3DLight"), kSystemColourFlag | 22 },
        { QStringLiteral("clInfoText"), kSystemColourFlag | 23 },
        { QStringLiteral("clInfoBk"), kSystemColourFlag | 24 },
        { QStringLiteral("clHotLight"), kSystemColourFlag | 26 },
        { QStringLiteral("clGradientActiveCaption"), kSystemColourFlag | 27 },
        { QStringLiteral("clGradientInactiveCaption"), kSystemColourFlag | 28 },
        { QStringLiteral("clMenuHighlight"), kSystemColourFlag | 29 },
        { QStringLiteral("clMenuBar"), kSystemColourFlag | 30 },
    };
    return colours;
}

// Cursor names a skin may use, mapped to a Qt shape; crDefault and crArrow both give the arrow.
const QHash<QString, Qt::CursorShape> &NamedCursors()
{
    static const QHash<QString, Qt::CursorShape> cursors = {
        { QStringLiteral("crDefault"), Qt::ArrowCursor }, { QStringLiteral("crArrow"), Qt::ArrowCursor },
        { QStringLiteral("crNone"), Qt::BlankCursor }, { QStringLiteral("crCross"), Qt::CrossCursor },
        { QStringLiteral("crIBeam"), Qt::IBeamCursor }, { QStringLiteral("crSizeNESW"), Qt::SizeBDiagCursor },
        { QStringLiteral("crSizeNS"), Qt::SizeVerCursor }, { QStringLiteral("crSizeNWSE"), Qt::SizeFDiagCursor },
        { QStringLiteral("crSizeWE"), Qt::SizeHorCursor }, { QStringLiteral("crUpArrow"), Qt::UpArrowCursor },
        { QStringLiteral("crHourGlass"), Qt::WaitCursor }, { QStringLiteral("crNo"), Qt::ForbiddenCursor },
        { QStringLiteral("crHandPoint"), Qt::PointingHandCursor }, { QStringLiteral("crHelp"), Qt::WhatsThisCursor },
        { QStringLiteral("crSizeAll"), Qt::SizeAllCursor }, { QStringLiteral("crAppStart"), Qt::BusyCursor },
    };
    return cursors;
}

// Cursor numbers of the toolkit, as a skin may store them instead of their names.
std::optional<Qt::CursorShape> CursorOfNumber(qint64 number)
{
    // Any number not listed gives no cursor, so CursorValue reports the property as not applied.
    switch (number) {
    case 0: case -2: return Qt::ArrowCursor;
    case -1: return Qt::BlankCursor;
    case -3: return Qt::CrossCursor;
    case -4: return Qt::IBeamCursor;
    case -11: return Qt::WaitCursor;
    case -18: return Qt::ForbiddenCursor;
    case -21: return Qt::PointingHandCursor;
    case -22: return Qt::SizeAllCursor;
    default: return std::nullopt;
    }
}

bool IsPngFile(const QByteArray &bytes) { return bytes.startsWith(kPngSignature); }

// Whether Qt's image plugins recognise the bytes; the reader only detects the format and decodes
// nothing.
bool DecodesAsImage(const QByteArray &bytes)
{
    // Empty bytes are refused before a reader is built.
    if (bytes.isEmpty())
        return false;
    QBuffer buffer;
    buffer.setData(bytes);
    QImageReader reader(&buffer);
    return reader.canRead();
}

} // namespace

std::optional<qint64> IntegerValue(const TComponentValue &value)
{
    // Any of the four integer kinds gives the same widened value; every other kind, text included,
    // gives none.
    switch (value.kind) {
    case TValueKind::Int8: case TValueKind::Int16: case TValueKind::Int32: case TValueKind::Int64:
        return value.integer;
    default:
        return std::nullopt;
    }
}

std::optional<int> PixelValue(const TComponentValue &value)
{
    const std::optional<qint64> number = IntegerValue(value);
    if (!number)
        return std::nullopt;
    // Clamped to ±kMaxSkinPixels before the cast, so a 64-bit number outside int's range can't
    // wrap into a small or negative size.
    return int(std::clamp<qint64>(*number, -kMaxSkinPixels, kMaxSkinPixels));
}

std::optional<bool> BooleanValue(const TComponentValue &value)
{
    // Only the two boolean kinds count; a number such as 1 is not taken as true.
    if (value.kind == TValueKind::True)
        return true;
    if (value.kind == TValueKind::False)
        return false;
    return std::nullopt;
}

std::optional<QString> TextValue(const TComponentValue &value)
{
    // The five text kinds all carry their text in value.text. An identifier counts as text too, so
    // an unquoted word is accepted wherever text is.
    switch (value.kind) {
    case TValueKind::String: case TValueKind::LString: case TValueKind::WString:
    case TValueKind::Utf8String: case TValueKind::Ident:
        return value.text;
    default:
        return std::nullopt;
    }
}

QStringList TextListValue(const TComponentValue &value)
{
    QStringList texts;
    // Items of other kinds are dropped rather than failing the list: a list with one number among
    // texts gives only the texts.
    for (const TComponentValue &item : value.list) {
        if (const auto text = TextValue(item))
            texts.append(*text);
    }
    return texts;
}

QColor ColorFromTColor(quint32 tcolor)
{
    // With kSystemColourFlag set, the low byte picks an entry of kSystemColours, and an index past
    // the table's end gives black (0).
    if (tcolor & kSystemColourFlag) {
        const quint32 index = tcolor & 0xFF;
        tcolor = index < std::size(kSystemColours) ? kSystemColours[index] : 0;
    }
    // The low byte is red: 0x0000FF gives QColor(255, 0, 0), and 0x800000 gives blue 128. The top
    // byte plays no part here, so the colour is always opaque.
    return QColor(tcolor & 0xFF, (tcolor >> 8) & 0xFF, (tcolor >> 16) & 0xFF);
}

std::optional<QColor> ColorValue(const TComponentValue &value)
{
    // A number is taken as a stored colour and an identifier is looked up by name; any other kind,
    // or an unknown name, gives no colour.
    if (const auto number = IntegerValue(value))
        return ColorFromTColor(static_cast<quint32>(*number));
    if (value.kind == TValueKind::Ident) {
        const auto found = NamedColours().constFind(value.text);
        if (found != NamedColours().constEnd())
            return ColorFromTColor(*found);
    }
    return std::nullopt;
}

std::optional<Qt::CursorShape> CursorValue(const TComponentValue &value)
{
    // A number goes through CursorOfNumber and may still give none; an unknown name gives none.
    if (const auto number = IntegerValue(value))
        return CursorOfNumber(*number);
    if (value.kind == TValueKind::Ident) {
        const auto found = NamedCursors().constFind(value.text);
        if (found != NamedCursors().constEnd())
            return *found;
    }
    return std::nullopt;
}

QFont FontOfPointSize(const QString &family, int points)
{
    QFont font(family);
    // Points become pixels at 96 per inch, rounded: 9 points give 12 pixels and 10 give 13
    // (13.33). At least one pixel, so a zero or negative size still makes a usable font.
    font.setPixelSize(qMax(1, int(std::lround(points * 96.0 / 72.0))));
    return font;
}

bool ApplyFontProperty(SkinFont &font, const QString &subName, const TComponentValue &value)
{
    // Each sub-property returns false for a value of the wrong kind, which the caller counts as
    // skipped. The size is always set in pixels, so Height and Size overwrite each other and the
    // last one read wins.
    if (subName == QLatin1String("Name")) {
        const auto name = TextValue(value);
        if (!name)
            return false;
        font.font.setFamily(*name);
        return true;
    }
    if (subName == QLatin1String("Height") || subName == QLatin1String("Size")) {
        const auto number = PixelValue(value);
        // Zero is refused: no size can be derived from it.
        if (!number || *number == 0)
            return false;
        // A negative height is the character height in pixels; a size is in points.
        const int pixels = subName == QLatin1String("Height")
            ? qAbs(*number)
            : int(std::lround(qAbs(*number) * 96.0 / 72.0));
        // Example: Height -16 gives 16 pixels, and Size 12 gives 16 (12 × 96 / 72). The result is
        // kept between 1 and kMaxSkinPixels.
        font.font.setPixelSize(qBound(1, pixels, kMaxSkinPixels));
        return true;
    }
    if (subName == QLatin1String("Color")) {
        const auto color = ColorValue(value);
        if (!color)
            return false;
        font.color = *color;
        return true;
    }
    if (subName == QLatin1String("Style")) {
        // Style replaces all four flags at once: a flag missing from the set is turned off, so an
        // empty set gives a plain font.
        if (value.kind != TValueKind::Set)
            return false;
        font.font.setBold(value.identifiers.contains(QStringLiteral("fsBold")));
        font.font.setItalic(value.identifiers.contains(QStringLiteral("fsItalic")));
        font.font.setUnderline(value.identifiers.contains(QStringLiteral("fsUnderline")));
        font.font.setStrikeOut(value.identifiers.contains(QStringLiteral("fsStrikeOut")));
        return true;
    }
    // Any other sub-name returns false.
    return subName == QLatin1String("Charset"); // the code page is fixed; nothing to change
}

QByteArray PictureFileFromData(const QByteArray &data)
{
    if (data.isEmpty())
        return {};
    // The first byte gives the length of a prefix to skip. Three candidates are tried: the whole
    // data, the bytes after the prefix, and the bytes four further on. Example: with a first byte
    // of 7 the candidates start at offsets 0, 8 and 12.
    const int nameLength = quint8(data.at(0));
    const QByteArray graphic = data.mid(1 + nameLength);
    // A prefix longer than the data makes the later candidates empty, and neither test accepts an
    // empty candidate.
    const QByteArray candidates[] = { data, graphic, graphic.mid(4) };
    // The cheap signature test runs over every candidate first, so a PNG file is found without
    // asking the image plugins.
    for (const QByteArray &candidate : candidates) {
        if (IsPngFile(candidate))
            return candidate;
    }
    for (const QByteArray &candidate : candidates) {
        if (DecodesAsImage(candidate))
            return candidate;
    }
    // No candidate is an image: the empty result leaves the picture unset.
    return {};
}

// A file that fails to decode gives a null image; callers see a null picture.
QImage DecodePicture(const QByteArray &file)
{
    QImage picture;
    if (IsPngFile(file)) {
        QBuffer buffer;
        buffer.setData(file);
        // Named and not detected: detection asks every plugin, even when the format is named.
        QImageReader reader(&buffer, "png");
        reader.setAutoDetectImageFormat(false);
        picture = reader.read();
    } else {
        picture = QImage::fromData(file);
    }
    // Drawing converts a picture with plain alpha on every draw (1.5 ms for the window-sized
    // background); converted once here, it is drawn as it is.
    if (picture.format() == QImage::Format_ARGB32)
        picture.convertTo(QImage::Format_ARGB32_Premultiplied);
    return picture;
}

} // namespace zelto
