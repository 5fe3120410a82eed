/*
 * Describes each field of the launcher record by name, kind and byte offset, and reads or writes
 * fields through byte pointers into the record. A text field is a length byte followed by its
 * characters; an integer is four little-endian bytes. The detail helpers serve both the TAnsiField
 * members and the by-name accessors. ToBytes and FromBytes copy the record whole.
 */
#include "base/LauncherConfiguration.h"

#include "os/AnsiCodePage.h"

#include <algorithm>
#include <cstring>

namespace zelto {
namespace {

// Each entry takes its name from the member's identifier and its offset from offsetof. A text
// entry takes its capacity from the member's own TAnsiField type, so the table follows the
// struct's layout. Integer entries carry capacity 0.
#define ZELTO_TEXT_FIELD(field)                                                               \
    TConfigurationField { #field, TConfigurationFieldKind::Text,                              \
        int(offsetof(TLauncherConfiguration, field)),                                         \
        decltype(TLauncherConfiguration::field)::kCapacity }
#define ZELTO_INTEGER_FIELD(field)                                                            \
    TConfigurationField { #field, TConfigurationFieldKind::Integer,                           \
        int(offsetof(TLauncherConfiguration, field)), 0 }

// The named fields in record order; the filler bytes have no entry.
constexpr TConfigurationField kFields[] = {
    ZELTO_TEXT_FIELD(sReserved),
    ZELTO_TEXT_FIELD(sTitle),
    ZELTO_TEXT_FIELD(ServerListURL),
    ZELTO_TEXT_FIELD(ServerListURL2),
    ZELTO_TEXT_FIELD(ServerListURL3),
    ZELTO_INTEGER_FIELD(nSkinSize),
    ZELTO_INTEGER_FIELD(nSkinOffset),
    ZELTO_TEXT_FIELD(sAppName),
    ZELTO_TEXT_FIELD(sHomePage),
    ZELTO_TEXT_FIELD(sConfigAddress),
    ZELTO_TEXT_FIELD(sGameAddress),
    ZELTO_TEXT_FIELD(sSignKey),
    ZELTO_INTEGER_FIELD(nGMNum),
    ZELTO_INTEGER_FIELD(nGMChannel),
    ZELTO_TEXT_FIELD(sPlatform),
    ZELTO_TEXT_FIELD(sCpGameId),
    ZELTO_TEXT_FIELD(sSubject),
    ZELTO_TEXT_FIELD(sGameId),
    ZELTO_TEXT_FIELD(sAgentId),
    ZELTO_TEXT_FIELD(sPlaceId),
    ZELTO_TEXT_FIELD(sPromoteId),
    ZELTO_TEXT_FIELD(sSdkAppId),
    ZELTO_TEXT_FIELD(sSdkAppKey),
    ZELTO_TEXT_FIELD(sSdkChannel),
};

#undef ZELTO_TEXT_FIELD
#undef ZELTO_INTEGER_FIELD

unsigned char *FieldBytes(TLauncherConfiguration &record, const TConfigurationField &field)
{
    return reinterpret_cast<unsigned char *>(&record) + field.offset;
}

const unsigned char *FieldBytes(const TLauncherConfiguration &record, const TConfigurationField &field)
{
    return reinterpret_cast<const unsigned char *>(&record) + field.offset;
}

} // namespace

namespace detail {

QByteArray AnsiFieldBytes(quint8 length, const char *chars, int capacity)
{
    // A damaged length byte is clamped, so 200 in a 100-byte field reads 100 bytes.
    return QByteArray(chars, std::min<int>(length, capacity));
}

QString AnsiFieldText(quint8 length, const char *chars, int capacity)
{
    return os::FromAnsi(AnsiFieldBytes(length, chars, capacity));
}

void SetAnsiFieldBytes(quint8 &length, char *chars, int capacity, QByteArrayView bytes)
{
    Q_ASSERT(bytes.size() <= capacity);
    // Zeroing the whole capacity first leaves no bytes of older, longer text behind the new text.
    std::memset(chars, 0, size_t(capacity));
    std::copy(bytes.begin(), bytes.end(), chars); // an empty view may have no data at all
    length = quint8(bytes.size());
}

bool SetAnsiFieldText(quint8 &length, char *chars, int capacity, const QString &text)
{
    const QByteArray bytes = os::ToAnsi(text);
    // The round trip refuses characters the code page cannot hold. Both checks come before any
    // write, so a refused field keeps its old content.
    if (bytes.size() > capacity || os::FromAnsi(bytes) != text)
        return false;
    SetAnsiFieldBytes(length, chars, capacity, bytes);
    return true;
}

void SetAnsiFieldTextCut(quint8 &length, char *chars, int capacity, const QString &text)
{
    SetAnsiFieldBytes(length, chars, capacity, os::AnsiPrefix(os::ToAnsi(text), capacity));
}

} // namespace detail

QByteArray TLauncherConfiguration::ToBytes() const
{
    return QByteArray(reinterpret_cast<const char *>(this), kSize);
}

TLauncherConfiguration TLauncherConfiguration::FromBytes(QByteArrayView bytes)
{
    TLauncherConfiguration record;
    // A shorter view fills only the front: 100 bytes set sReserved's length and its first 99
    // characters, and the rest stays zero. Bytes past kSize are ignored.
    if (!bytes.isEmpty()) // an empty view may have no data at all
        std::memcpy(&record, bytes.data(), size_t(std::min<qsizetype>(bytes.size(), kSize)));
    return record;
}

std::span<const TConfigurationField> LauncherConfigurationFields() { return kFields; }

const TConfigurationField *FindConfigurationField(const QString &name)
{
    for (const TConfigurationField &field : kFields) {
        // Names match the member identifiers exactly and case-sensitively; an unknown name gives
        // nullptr.
        if (name == QLatin1String(field.name))
            return &field;
    }
    return nullptr;
}

QString FieldText(const TLauncherConfiguration &record, const TConfigurationField &field)
{
    const unsigned char *bytes = FieldBytes(record, field);
    // The field's kind is not checked, so only a text entry may be passed here and to
    // SetFieldText.
    return detail::AnsiFieldText(bytes[0], reinterpret_cast<const char *>(bytes + 1), field.capacity);
}

bool SetFieldText(TLauncherConfiguration &record, const TConfigurationField &field, const QString &text)
{
    unsigned char *bytes = FieldBytes(record, field);
    return detail::SetAnsiFieldText(*bytes, reinterpret_cast<char *>(bytes + 1), field.capacity, text);
}

qint32 FieldInteger(const TLauncherConfiguration &record, const TConfigurationField &field)
{
    // Reads four little-endian bytes whatever the host's byte order, as stored in the qint32_le
    // members.
    return qFromLittleEndian<qint32>(FieldBytes(record, field));
}

void SetFieldInteger(TLauncherConfiguration &record, const TConfigurationField &field, qint32 value)
{
    qToLittleEndian<qint32>(value, FieldBytes(record, field));
}

} // namespace zelto
