/*
 * Keeps an INI file as two parallel line lists: decoded text for finding sections and keys, and
 * the bytes as read for saving. Reads go through Locate, which scans for the first section of the
 * name and the first key in it. Writes edit or insert one line in both lists at once, so every
 * untouched line saves with its original bytes. Nothing reaches disk until Save.
 */
#include "base/IniFile.h"

#include "base/TextRules.h"
#include "os/AnsiCodePage.h"
#include "os/ReplacedFile.h"

#include <QFile>

namespace zelto {
namespace {

// A line is a header when it starts with '[' after trimming; the name ends at the first ']' or
// else at the line's end, so "[ Main ]" and "[Main" both give "Main".
std::optional<QString> SectionName(QStringView line)
{
    const QStringView trimmed = line.trimmed();
    if (!trimmed.startsWith(u'['))
        return std::nullopt;
    const qsizetype end = trimmed.indexOf(u']');
    return (end < 0 ? trimmed.mid(1) : trimmed.mid(1, end - 1)).trimmed().toString();
}

std::optional<QString> KeyName(QStringView line)
{
    if (line.trimmed().startsWith(u';'))
        return std::nullopt;
    const qsizetype equals = line.indexOf(u'=');
    if (equals < 0)
        return std::nullopt;
    return line.left(equals).trimmed().toString();
}

QString ValueOf(QStringView line)
{
    // Only a matching pair is dropped: 'x' in single quotes gives x, but a lone quote, or a double
    // quote closed by a single one, is kept as it is.
    QStringView value = line.mid(line.indexOf(u'=') + 1).trimmed();
    if (value.size() >= 2 && (value.front() == u'"' || value.front() == u'\'') && value.back() == value.front())
        value = value.mid(1, value.size() - 2);
    return value.toString();
}

bool SameName(const QString &a, const QString &b)
{
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

} // namespace

TIniFile::TIniFile(QString fileName, TIniEncoding encoding) : FFileName(std::move(fileName)), FEncoding(encoding)
{
    QFile file(FFileName);
    if (!file.open(QIODevice::ReadOnly))
        return;
    FExists = true;
    // A line break byte never lies inside a character of either encoding.
    FRawLines = file.readAll().split('\n');
    // An empty file, or one ending in a line break, leaves an empty last piece; it is dropped so
    // it does not save as an extra blank line.
    if (FRawLines.back().isEmpty())
        FRawLines.removeLast();
    for (QByteArray &line : FRawLines) {
        // The CR is added back by Save, so a file with bare LF line breaks saves with CR LF.
        if (line.endsWith('\r'))
            line.chop(1);
        FLines.append(Decoded(line));
    }
}

QByteArray TIniFile::Encoded(const QString &text) const
{
    return FEncoding == TIniEncoding::Utf8 ? text.toUtf8() : os::ToAnsi(text);
}

QString TIniFile::Decoded(const QByteArray &bytes) const
{
    return FEncoding == TIniEncoding::Utf8 ? QString::fromUtf8(bytes) : os::FromAnsi(bytes);
}

// FLines and FRawLines must stay the same length, with index i the same line in each; after
// loading, only this and InsertLine change them.
void TIniFile::SetLine(qsizetype index, const QString &text)
{
    FLines[index] = text;
    FRawLines[index] = Encoded(text);
}

void TIniFile::InsertLine(qsizetype index, const QString &text)
{
    FLines.insert(index, text);
    FRawLines.insert(index, Encoded(text));
}

TIniFile::TLocation TIniFile::Locate(const QString &section, const QString &key) const
{
    TLocation found;
    bool inSection = false;
    for (qsizetype i = 0; i < FLines.size(); ++i) {
        if (const std::optional<QString> name = SectionName(FLines[i])) {
            if (found.sectionLine >= 0)
                break; // the first section of a name is the one that counts
            inSection = SameName(*name, section);
            if (inSection)
                found.sectionLine = found.lastEntryLine = i;
            continue;
        }
        if (!inSection)
            continue;
        // lastEntryLine starts at the header and moves to each non-blank line of the section,
        // comments included, so an inserted key lands before any blank lines that separate
        // sections.
        if (!FLines[i].trimmed().isEmpty())
            found.lastEntryLine = i;
        const std::optional<QString> name = KeyName(FLines[i]);
        // Only the first matching key counts; later duplicates are never read or rewritten.
        if (name && found.keyLine < 0 && SameName(*name, key))
            found.keyLine = i;
    }
    return found;
}

std::optional<QString> TIniFile::Value(const QString &section, const QString &key) const
{
    const TLocation location = Locate(section, key);
    if (location.keyLine < 0)
        return std::nullopt;
    return ValueOf(FLines[location.keyLine]);
}

QString TIniFile::ReadString(const QString &section, const QString &key, const QString &defaultValue) const
{
    return Value(section, key).value_or(defaultValue);
}

qint32 TIniFile::ReadInteger(const QString &section, const QString &key, qint32 defaultValue) const
{
    const std::optional<QString> value = Value(section, key);
    // A present but malformed value falls back to the default, as a missing key does.
    return value ? ParseDecimalInt32(*value).value_or(defaultValue) : defaultValue;
}

bool TIniFile::ReadBool(const QString &section, const QString &key, bool defaultValue) const
{
    return ReadInteger(section, key, defaultValue ? 1 : 0) != 0;
}

void TIniFile::WriteString(const QString &section, const QString &key, const QString &value)
{
    const TLocation location = Locate(section, key);
    if (location.keyLine >= 0) {
        const QString &line = FLines[location.keyLine];
        // Keeps the line up to and including '=' as it was, so "Name = old" becomes "Name =new";
        // the value is written bare, without quotes.
        SetLine(location.keyLine, line.left(line.indexOf(u'=') + 1) + value);
    } else if (location.sectionLine >= 0) {
        // A missing key goes right after the section's last non-blank line; a missing section gets
        // a new header and the key at the end of the file.
        InsertLine(location.lastEntryLine + 1, key + u'=' + value);
    } else {
        InsertLine(FLines.size(), u'[' + section + u']');
        InsertLine(FLines.size(), key + u'=' + value);
    }
}

void TIniFile::WriteInteger(const QString &section, const QString &key, qint32 value)
{
    WriteString(section, key, QString::number(value));
}

void TIniFile::WriteBool(const QString &section, const QString &key, bool value)
{
    WriteString(section, key, value ? QStringLiteral("1") : QStringLiteral("0"));
}

bool TIniFile::Save() const
{
    QByteArray bytes;
    // Every line, the last one included, ends in CR LF. A file that could not be read when
    // constructed is written with only the lines added since.
    for (const QByteArray &line : FRawLines)
        bytes += line + "\r\n";
    return os::ReplaceFileContent(FFileName, bytes);
}

} // namespace zelto
