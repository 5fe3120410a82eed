/*
 * Converts mod lists between plain JSON and a published form in which characters from the
 * deployment table are replaced by their substitutes, cycling through four substitutes per
 * character. Reading back maps every substitute to its plain character. Publishing first escapes
 * non-ASCII text, then passes the result through the ANSI code-page conversion. It then checks
 * that the receiving path reads the result back as the same JSON object.
 */
#include "catalog/ModListSubstitution.h"

#include "base/JsonRead.h"
#include "deploy/Deployment.h"
#include "os/AnsiCodePage.h"

#include <QHash>

#include <stdexcept>

namespace zelto {
namespace {

const QHash<char16_t, char16_t> &PlainOfSubstitute()
{
    // Built once, on first use; a substitute listed under two rows maps to the later row, because
    // insert replaces.
    static const QHash<char16_t, char16_t> table = [] {
        QHash<char16_t, char16_t> plainOf;
        for (const deploy::SubstitutionRow &row : deploy::SubstitutionTable())
            for (char16_t substitute : row.Substitutes)
                plainOf.insert(substitute, row.Plain);
        return plainOf;
    }();
    return table;
}

const deploy::SubstitutionRow *RowOf(char16_t plain)
{
    // A linear scan for each character, in which the first row with that plain character wins.
    for (const deploy::SubstitutionRow &row : deploy::SubstitutionTable())
        if (row.Plain == plain)
            return &row;
    return nullptr;
}

// Non-ASCII characters can only stand inside strings of a valid document, where an escape
// means the same.
QString EscapeNonAscii(const QString &text)
{
    QString escaped;
    escaped.reserve(text.size());
    for (QChar c : text) {
        if (c.unicode() < 0x80)
            escaped += c;
        else
            escaped += QStringLiteral("\\u%1").arg(c.unicode(), 4, 16, QLatin1Char('0'));
    }
    return escaped;
}

QString Substitute(const QString &text)
{
    QHash<char16_t, int> uses;
    QString substituted;
    substituted.reserve(text.size());
    for (QChar c : text) {
        const deploy::SubstitutionRow *row = RowOf(c.unicode());
        if (!row) {
            substituted += c;
            continue;
        }
        // Each plain character keeps its own counter: its 1st, 5th and 9th uses take
        // Substitutes[0], its 2nd takes Substitutes[1], and so on.
        int &used = uses[row->Plain];
        substituted += QChar(row->Substitutes[std::size_t(used % 4)]);
        ++used;
    }
    return substituted;
}

} // namespace

QString UndoSubstitution(const QString &text)
{
    const QHash<char16_t, char16_t> &plainOf = PlainOfSubstitute();
    QString plain = text;
    for (QChar &c : plain) {
        const auto found = plainOf.constFind(c.unicode());
        if (found != plainOf.cend())
            c = QChar(*found);
    }
    return plain;
}

QString RecoverSubstitutedModList(const QString &received)
{
    return UndoSubstitution(QString::fromUtf8(os::ToAnsi(received)));
}

QByteArray PublishSubstitutedModList(const QString &plainDocument)
{
    QString plain = plainDocument;
    // A leading byte order mark is dropped before parsing and is not published.
    if (plain.startsWith(QChar(0xFEFF)))
        plain.remove(0, 1);
    const std::optional<QJsonObject> document = ParseLenientJson(plain);
    if (!document)
        throw std::runtime_error("the mod list is not a JSON object");
    // Substitution runs after escaping, so it only meets ASCII characters; only table rows whose
    // plain character is ASCII can change anything.
    const QByteArray substitutedUtf8 = Substitute(EscapeNonAscii(plain)).toUtf8();
    const QByteArray published = os::FromAnsi(substitutedUtf8).toUtf8();
    // The read-back through the receiving path catches substitutes that the conversions or the
    // table cannot map back; a mismatch throws instead of publishing.
    if (ParseLenientJson(RecoverSubstitutedModList(QString::fromUtf8(published))) != document)
        throw std::runtime_error("the substituted mod list does not read back to the same document");
    return published;
}

} // namespace zelto
