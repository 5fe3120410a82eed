/*
 * Parses a skin written as text into a component tree, in the form compiled component streams also
 * carry. TSkinLexer turns the text into tokens with one token of lookahead, tracking line and
 * column for error messages. TSkinParser descends recursively: object headers, then properties,
 * then child objects, then 'end', with each value typed by its spelling. Nesting depth is capped
 * for both objects and values, and file values are read relative to the skin's folder. Every error
 * is thrown as TToolError in the form file:line:column: problem.
 */
#include "SkinText.h"

#include "Command.h"

#include "os/AnsiCodePage.h"
#include "ui/ComponentStream.h"
#include "ui/SkinStream.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <charconv>
#include <limits>
#include <optional>
#include <string>

namespace zelto::pack {
namespace {

enum class TTokenKind { End, Identifier, Number, String, Symbol };

struct TToken {
    TTokenKind kind = TTokenKind::End;
    // Number tokens keep their sign and any '$', but not the suffix letter. Quoted pieces and
    // character codes are stored already joined and decoded.
    QString text;       // identifier, number literal without suffix, decoded text, symbol
    QChar suffix;       // number: s, c, d or r
    int line = 0;
    int column = 0;

    bool Is(QChar symbol) const { return kind == TTokenKind::Symbol && text == symbol; }
    bool IsKeyword(QLatin1String word) const
    {
        return kind == TTokenKind::Identifier && text.compare(word, Qt::CaseInsensitive) == 0;
    }
};

bool IsIdentifierStart(QChar c) { return c.isLetter() || c == QLatin1Char('_'); }
// A dot counts as part of an identifier, so a dotted property name such as Font.Name lexes as one
// token.
bool IsIdentifierPart(QChar c) { return c.isLetterOrNumber() || c == QLatin1Char('_') || c == QLatin1Char('.'); }
bool IsHexDigit(QChar c) { return c.isDigit() || (c.toLower() >= QLatin1Char('a') && c.toLower() <= QLatin1Char('f')); }

class TSkinLexer {
public:
    TSkinLexer(const QString &text, const QString &fileName) : m_text(text), m_fileName(fileName) {}

    // Lexes lazily and caches one token, so repeated Peek calls return the same token until Next
    // consumes it.
    const TToken &Peek()
    {
        if (!m_peeked)
            m_peeked = Lex();
        return *m_peeked;
    }

    TToken Next()
    {
        TToken token = Peek();
        m_peeked.reset();
        return token;
    }

    // The hexadecimal digits up to the closing brace, right after an opening one was taken.
    QByteArray ReadHexBlock()
    {
        // Reads raw characters from m_position. A cached token would already have consumed text
        // past the '{', so the caller must take the brace with Next and not peek before calling
        // this.
        Q_ASSERT(!m_peeked);
        QByteArray digits;
        for (;;) {
            if (m_position >= m_text.size())
                FailHere(QStringLiteral("binary value without its closing '}'"));
            const QChar c = m_text[m_position];
            if (c == QLatin1Char('}'))
                break;
            // Newlines and spaces between digits are allowed and still counted for line numbers.
            // For example, "{ 0A\n FF }" gives the two bytes 0A and FF.
            if (c == QLatin1Char('\n'))
                NewLine();
            else if (IsHexDigit(c))
                digits.append(char(c.unicode()));
            else if (!c.isSpace())
                FailHere(QStringLiteral("'%1' is not a hexadecimal digit").arg(c));
            ++m_position;
        }
        ++m_position;
        if (digits.size() % 2 != 0)
            FailHere(QStringLiteral("binary value with an odd number of hexadecimal digits"));
        return QByteArray::fromHex(digits);
    }

    [[noreturn]] void Fail(const TToken &at, const QString &problem) const { Fail(at.line, at.column, problem); }

private:
    [[noreturn]] void Fail(int line, int column, const QString &problem) const
    {
        throw TToolError { QStringLiteral("%1:%2:%3: %4").arg(m_fileName).arg(line).arg(column).arg(problem) };
    }
    [[noreturn]] void FailHere(const QString &problem) const { Fail(m_line, Column(), problem); }

    // Columns are 1-based and counted in UTF-16 units from the start of the line.
    int Column() const { return int(m_position - m_lineStart) + 1; }
    QChar At(qsizetype offset = 0) const
    {
        // Past the end this returns a null QChar, which fails every digit, letter and symbol test,
        // so each scanning loop stops there.
        return m_position + offset < m_text.size() ? m_text[m_position + offset] : QChar();
    }
    void NewLine()
    {
        ++m_line;
        m_lineStart = m_position + 1;
    }

    void SkipSpaceAndComments()
    {
        while (m_position < m_text.size()) {
            const QChar c = At();
            if (c == QLatin1Char('/') && At(1) == QLatin1Char('/')) {
                // The newline ending a comment is left for the whitespace branch, so the line
                // count still advances.
                while (m_position < m_text.size() && At() != QLatin1Char('\n'))
                    ++m_position;
            } else if (c.isSpace()) {
                if (c == QLatin1Char('\n'))
                    NewLine();
                ++m_position;
            } else {
                break;
            }
        }
    }

    TToken Lex()
    {
        SkipSpaceAndComments();
        TToken token;
        token.line = m_line;
        token.column = Column();
        if (m_position >= m_text.size())
            return token;
        const QChar c = At();
        if (IsIdentifierStart(c)) {
            token.kind = TTokenKind::Identifier;
            const qsizetype start = m_position;
            while (m_position < m_text.size() && IsIdentifierPart(At()))
                ++m_position;
            token.text = m_text.mid(start, m_position - start);
        } else if (c.isDigit() || c == QLatin1Char('$') || (c == QLatin1Char('-') && (At(1).isDigit() || At(1) == QLatin1Char('$')))) {
            LexNumber(token);
        } else if (c == QLatin1Char('\'') || c == QLatin1Char('#')) {
            LexText(token);
        } else if (QStringLiteral("=:[](){}<>,+-").contains(c)) {
            token.kind = TTokenKind::Symbol;
            token.text = c;
            ++m_position;
        } else {
            FailHere(QStringLiteral("unexpected character '%1'").arg(c));
        }
        return token;
    }

    void LexNumber(TToken &token)
    {
        token.kind = TTokenKind::Number;
        const qsizetype start = m_position;
        if (At() == QLatin1Char('-'))
            ++m_position;
        if (At() == QLatin1Char('$')) {
            ++m_position;
            while (IsHexDigit(At()))
                ++m_position;
        } else {
            SkipDigits();
            // A dot is taken as a fraction only when a digit follows. For "1." the dot stays and
            // then fails as a malformed number.
            if (At() == QLatin1Char('.') && At(1).isDigit()) {
                ++m_position;
                SkipDigits();
            }
            // An exponent needs at least one digit after the e and its optional sign. For "2e5" or
            // "2E-3" the exponent is consumed, while in "2e" the 'e' is left and fails as
            // malformed.
            const bool signedExponent = (At(1) == QLatin1Char('+') || At(1) == QLatin1Char('-')) && At(2).isDigit();
            if (At().toLower() == QLatin1Char('e') && (At(1).isDigit() || signedExponent)) {
                m_position += signedExponent ? 2 : 1;
                SkipDigits();
            }
            // A suffix letter counts only when no identifier character follows it. "1.5s" gives
            // the text "1.5" with suffix 's', while "12sx" fails as malformed.
            if (QStringLiteral("scdr").contains(At()) && !IsIdentifierPart(At(1))) {
                token.suffix = At();
                token.text = m_text.mid(start, m_position - start);
                ++m_position;
                return;
            }
        }
        token.text = m_text.mid(start, m_position - start);
        // Any letter, digit or dot still glued to the number is an error, which also rejects
        // suffix letters after hex numbers.
        if (IsIdentifierPart(At()))
            FailHere(QStringLiteral("malformed number"));
    }

    void SkipDigits()
    {
        while (At().isDigit())
            ++m_position;
    }

    // Quoted pieces and #nnn character codes written next to each other form one text.
    void LexText(TToken &token)
    {
        token.kind = TTokenKind::String;
        // Only pieces written directly next to each other are joined. For example, 'a'#13#10'b' is
        // one text, while pieces separated by spaces are not.
        while (At() == QLatin1Char('\'') || At() == QLatin1Char('#')) {
            if (At() == QLatin1Char('\'')) {
                ++m_position;
                for (;;) {
                    if (m_position >= m_text.size() || At() == QLatin1Char('\n'))
                        FailHere(QStringLiteral("text without its closing quote"));
                    if (At() == QLatin1Char('\'')) {
                        // A doubled quote inside a text stands for one quote character, so 'It''s'
                        // decodes to It's.
                        if (At(1) != QLatin1Char('\''))
                            break;
                        ++m_position;
                    }
                    token.text += At();
                    ++m_position;
                }
                ++m_position;
            } else {
                ++m_position;
                const bool hex = At() == QLatin1Char('$');
                if (hex)
                    ++m_position;
                const qsizetype start = m_position;
                while (hex ? IsHexDigit(At()) : At().isDigit())
                    ++m_position;
                bool ok = false;
                // A '#' with no digits after it gives an empty string, which fails the conversion
                // and is reported like an out-of-range code.
                const uint code = m_text.mid(start, m_position - start).toUInt(&ok, hex ? 16 : 10);
                if (!ok || code > 0x10FFFF)
                    FailHere(QStringLiteral("character code is not a number up to 1114111"));
                // Codes above the 16-bit range become a surrogate pair via fromUcs4.
                if (code <= 0xFFFF)
                    token.text += QChar(char16_t(code));
                else
                    token.text += QString::fromUcs4(reinterpret_cast<const char32_t *>(&code), 1);
            }
        }
    }

    QString m_text;
    QString m_fileName;
    qsizetype m_position = 0;
    qsizetype m_lineStart = 0;
    int m_line = 1;
    std::optional<TToken> m_peeked;
};

// Picks the narrowest string kind that holds the text exactly. If the text survives a round trip
// through the ANSI code page, it is String when it fits in 255 bytes and LString otherwise. Text
// that does not survive the round trip is WString. For example, 300 ASCII characters give LString.
TComponentValue TextValue(const QString &text)
{
    TComponentValue value;
    value.text = text;
    const QByteArray ansi = os::ToAnsi(text);
    if (os::FromAnsi(ansi) != text)
        value.kind = TValueKind::WString;
    else
        value.kind = ansi.size() <= 255 ? TValueKind::String : TValueKind::LString;
    return value;
}

TComponentValue RealValue(TValueKind kind, double real)
{
    TComponentValue value;
    value.kind = kind;
    value.real = real;
    // Extended values also carry their raw extended-precision bytes, derived from the double.
    if (kind == TValueKind::Extended)
        value.extendedRaw = ExtendedFromDouble(real);
    return value;
}

std::optional<TValueKind> FloatKindOfSuffix(QChar suffix)
{
    switch (suffix.unicode()) {
    // A float with no suffix is Extended. 'c' has no entry here because currency is parsed
    // separately, and it yields nullopt.
    case 0: return TValueKind::Extended;
    case 's': return TValueKind::Single;
    case 'd': return TValueKind::Date;
    case 'r': return TValueKind::Double;
    default: return std::nullopt;
    }
}

class TSkinParser {
public:
    TSkinParser(const QString &text, const QString &fileName, const QString &baseFolder)
        : m_lexer(text, fileName)
        , m_baseFolder(baseFolder)
    {
    }

    TComponentNode ParseRoot()
    {
        // The root object is at depth 0.
        TComponentNode root = ParseObject(0);
        if (m_lexer.Peek().kind != TTokenKind::End)
            m_lexer.Fail(m_lexer.Peek(), QStringLiteral("text after the root object's 'end'"));
        return root;
    }

private:
    static bool IsObjectKeyword(const TToken &token)
    {
        return token.IsKeyword(QLatin1String("object")) || token.IsKeyword(QLatin1String("inherited"))
            || token.IsKeyword(QLatin1String("inline"));
    }

    void Enter(const TToken &at, int depth)
    {
        // The limit is exceeded only above kMaxComponentNesting. Objects and values share the same
        // depth count, so deeply nested lists count against it too.
        if (depth > kMaxComponentNesting)
            m_lexer.Fail(at, QStringLiteral("nested deeper than %1 levels").arg(kMaxComponentNesting));
    }

    TToken Expect(QChar symbol)
    {
        const TToken token = m_lexer.Next();
        if (!token.Is(symbol))
            m_lexer.Fail(token, QStringLiteral("expected '%1'").arg(symbol));
        return token;
    }

    QString ExpectIdentifier(const QString &what)
    {
        const TToken token = m_lexer.Next();
        if (token.kind != TTokenKind::Identifier)
            m_lexer.Fail(token, QStringLiteral("expected %1").arg(what));
        return token.text;
    }

    TComponentNode ParseObject(int depth)
    {
        const TToken keyword = m_lexer.Next();
        if (!IsObjectKeyword(keyword))
            m_lexer.Fail(keyword, QStringLiteral("expected 'object'"));
        Enter(keyword, depth);
        // The header flags combine as follows: inherited sets 0x01, a child position sets 0x02 and
        // inline sets 0x04, with 0xF0 added whenever any bit is set. For example, "inherited P:
        // TPanel [3]" gives 0xF3, while a plain object keeps its default flags.
        quint8 flagBits = keyword.IsKeyword(QLatin1String("inherited")) ? 0x01
            : keyword.IsKeyword(QLatin1String("inline"))                 ? 0x04
                                                                         : 0x00;
        TComponentNode node;
        node.className = ExpectIdentifier(QStringLiteral("a component name or class"));
        // "object A: B" names the component A of class B. With no colon, the only identifier is
        // the class, and the name stays as default-constructed.
        if (m_lexer.Peek().Is(QLatin1Char(':'))) {
            m_lexer.Next();
            node.name = node.className;
            node.className = ExpectIdentifier(QStringLiteral("a class name"));
        }
        if (m_lexer.Peek().Is(QLatin1Char('['))) {
            m_lexer.Next();
            node.childPosition = ParseInteger(QStringLiteral("child position"));
            Expect(QLatin1Char(']'));
            flagBits |= 0x02;
        }
        if (flagBits)
            node.flags = quint8(0xF0 | flagBits);

        for (;;) {
            const TToken &next = m_lexer.Peek();
            if (next.kind == TTokenKind::End)
                m_lexer.Fail(next, QStringLiteral("object '%1' has no 'end'").arg(node.name));
            if (next.IsKeyword(QLatin1String("end"))) {
                m_lexer.Next();
                return node;
            }
            if (IsObjectKeyword(next)) {
                node.children.append(ParseObject(depth + 1));
            } else {
                // All properties must come before the first child object. A property after a child
                // is an error.
                if (!node.children.isEmpty())
                    m_lexer.Fail(next, QStringLiteral("properties must come before the child objects"));
                node.properties.append(ParseProperty(depth));
            }
        }
    }

    TComponentProperty ParseProperty(int depth)
    {
        TComponentProperty property;
        property.name = ExpectIdentifier(QStringLiteral("a property name, 'object' or 'end'"));
        Expect(QLatin1Char('='));
        // A property's value sits one level below its object.
        property.value = ParseValue(depth + 1);
        return property;
    }

    qint32 ParseInteger(const QString &what)
    {
        const TToken token = m_lexer.Next();
        const TComponentValue value = token.kind == TTokenKind::Number ? NumberValue(token) : TComponentValue();
        // Only integer kinds are accepted, so a float or a currency number is rejected even if its
        // value is whole.
        if (value.kind != TValueKind::Int8 && value.kind != TValueKind::Int16 && value.kind != TValueKind::Int32)
            m_lexer.Fail(token, QStringLiteral("the %1 must be a 32-bit integer").arg(what));
        return qint32(value.integer);
    }

    TComponentValue ParseValue(int depth)
    {
        const TToken token = m_lexer.Next();
        Enter(token, depth);
        switch (token.kind) {
        case TTokenKind::Number:
            return NumberValue(token);
        case TTokenKind::String:
            return TextValue(ParseJoinedText(token.text));
        case TTokenKind::Identifier:
            return IdentifierValue(token, false);
        case TTokenKind::Symbol:
            // A '-' is a symbol only when no digit followed it, so here it can only negate INF as
            // an identifier.
            if (token.Is(QLatin1Char('-')) && m_lexer.Peek().kind == TTokenKind::Identifier)
                return IdentifierValue(m_lexer.Next(), true);
            if (token.Is(QLatin1Char('[')))
                return ParseSet();
            if (token.Is(QLatin1Char('(')))
                return ParseList(depth);
            if (token.Is(QLatin1Char('{'))) {
                TComponentValue value;
                value.kind = TValueKind::Binary;
                value.bytes = m_lexer.ReadHexBlock();
                return value;
            }
            if (token.Is(QLatin1Char('<')))
                return ParseCollection(depth);
            break;
        case TTokenKind::End:
            break;
        }
        // Fail never returns, so ending the function without a return after the switch is
        // acceptable.
        m_lexer.Fail(token, QStringLiteral("expected a value"));
    }

    QString ParseJoinedText(QString text)
    {
        // Texts joined with '+' across spaces or lines, such as 'ab' + 'cd', become one value.
        while (m_lexer.Peek().Is(QLatin1Char('+'))) {
            m_lexer.Next();
            const TToken piece = m_lexer.Next();
            if (piece.kind != TTokenKind::String)
                m_lexer.Fail(piece, QStringLiteral("expected a quoted text after '+'"));
            text += piece.text;
        }
        return text;
    }

    TComponentValue NumberValue(const TToken &token)
    {
        if (token.suffix == QLatin1Char('c'))
            return CurrencyValue(token);
        // A number is a float if it has a suffix, a dot or an 'e' in any case. Otherwise it is
        // parsed as a 64-bit integer.
        const bool isFloat = !token.suffix.isNull() || token.text.contains(QLatin1Char('.'))
            || token.text.contains(QLatin1Char('e'), Qt::CaseInsensitive);
        if (!isFloat) {
            const bool hex = token.text.contains(QLatin1Char('$'));
            QString digits = token.text;
            digits.remove(QLatin1Char('$'));
            bool ok = false;
            // The sign stays in the digits once '$' is removed. For example, "-$10" parses in base
            // 16 to -16.
            const qint64 integer = digits.toLongLong(&ok, hex ? 16 : 10);
            if (!ok)
                m_lexer.Fail(token, QStringLiteral("integer '%1' does not fit 64 bits").arg(token.text));
            return IntegerValue(integer);
        }
        const std::string literal = token.text.toStdString();
        // The suffix here is empty, 's', 'd' or 'r', since 'c' returned earlier, so this
        // dereference always finds a kind.
        const TValueKind kind = *FloatKindOfSuffix(token.suffix);
        double real = 0;
        std::from_chars_result parsed;
        if (kind == TValueKind::Single) {
            float single = 0;
            // Single values are parsed as float and then widened, so they keep only single
            // precision.
            parsed = std::from_chars(literal.data(), literal.data() + literal.size(), single);
            real = single;
        } else {
            parsed = std::from_chars(literal.data(), literal.data() + literal.size(), real);
        }
        // from_chars must consume the whole literal, so a leftover such as a '$' makes the parse
        // fail.
        if (parsed.ec != std::errc() || parsed.ptr != literal.data() + literal.size())
            m_lexer.Fail(token, QStringLiteral("number '%1' is out of range").arg(token.text));
        return RealValue(kind, real);
    }

    // Currency is a 64-bit count of ten-thousandths, taken exactly from the decimal text.
    TComponentValue CurrencyValue(const TToken &token)
    {
        const QString text = token.text;
        const bool negative = text.startsWith(QLatin1Char('-'));
        const QStringList parts = text.mid(negative ? 1 : 0).split(QLatin1Char('.'));
        const QString fraction = parts.size() > 1 ? parts[1] : QString();
        bool wholeOk = false;
        const qint64 whole = parts[0].toLongLong(&wholeOk);
        constexpr qint64 kScale = 10000;
        // A value with more than four decimals, an exponent or hex digits is rejected, not
        // rounded.
        const bool ok = wholeOk && parts.size() <= 2 && fraction.size() <= 4
            && !text.contains(QLatin1Char('e'), Qt::CaseInsensitive) && !text.contains(QLatin1Char('$'));
        // This bound keeps whole * 10000 + 9999 within qint64.
        if (!ok || whole > (std::numeric_limits<qint64>::max() - kScale) / kScale)
            m_lexer.Fail(token, QStringLiteral("currency '%1c' needs at most 4 decimals and 64 bits").arg(text));
        // Short fractions are padded on the right. For example, "12.5" gives 12 * 10000 + 5000 =
        // 125000.
        const qint64 tenThousandths = whole * kScale + fraction.leftJustified(4, QLatin1Char('0')).toLongLong();
        TComponentValue value;
        value.kind = TValueKind::Currency;
        value.integer = negative ? -tenThousandths : tenThousandths;
        return value;
    }

    TComponentValue IdentifierValue(const TToken &token, bool negative)
    {
        TComponentValue value;
        const QString word = token.text;
        const QString stem = word.left(3).toUpper();
        const QChar suffix = word.size() == 4 ? word[3] : QChar();
        // INF or NAN, in any case and with at most one suffix letter, is a special float. For
        // example, "-INFr" is a Double minus infinity and "nans" is a Single NaN. A negated NAN,
        // or a 'c' suffix, is not special and falls through.
        if ((stem == QLatin1String("INF") || (stem == QLatin1String("NAN") && !negative))
            && word.size() <= 4 && FloatKindOfSuffix(suffix)) {
            const double special = stem == QLatin1String("INF") ? std::numeric_limits<double>::infinity()
                                                                : std::numeric_limits<double>::quiet_NaN();
            return RealValue(*FloatKindOfSuffix(suffix), negative ? -special : special);
        }
        if (negative)
            m_lexer.Fail(token, QStringLiteral("expected a number after '-'"));
        // The word file followed by a quoted text takes that file's bytes as a binary value.
        // Without a following text, file is an ordinary identifier.
        if (token.IsKeyword(QLatin1String("file")) && m_lexer.Peek().kind == TTokenKind::String)
            return FileValue(m_lexer.Next());
        if (token.IsKeyword(QLatin1String("True")))
            value.kind = TValueKind::True;
        else if (token.IsKeyword(QLatin1String("False")))
            value.kind = TValueKind::False;
        else if (token.IsKeyword(QLatin1String("nil")))
            value.kind = TValueKind::Nil;
        else {
            // Any other word is kept verbatim, in its original case, as an identifier value.
            value.kind = TValueKind::Ident;
            value.text = word;
        }
        return value;
    }

    TComponentValue FileValue(const TToken &nameToken)
    {
        // QDir::filePath keeps an absolute name as given, while a relative name is resolved
        // against the skin's own folder.
        const QString path = QDir(m_baseFolder).filePath(nameToken.text);
        // A device or a pipe would never end; only a file's bytes can be a value.
        if (QFileInfo::exists(path) && !QFileInfo(path).isFile())
            m_lexer.Fail(nameToken, QStringLiteral("'%1' is not a file").arg(nameToken.text));
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly))
            m_lexer.Fail(nameToken, QStringLiteral("cannot read '%1': %2").arg(nameToken.text, file.errorString()));
        TComponentValue value;
        value.kind = TValueKind::Binary;
        // Reading one byte past the limit detects an oversized file without reading all of it.
        value.bytes = file.read(kMaxSkinComponentStreamSize + 1);
        if (value.bytes.size() > kMaxSkinComponentStreamSize)
            m_lexer.Fail(nameToken, QStringLiteral("'%1' is larger than a skin may be").arg(nameToken.text));
        return value;
    }

    TComponentValue ParseSet()
    {
        TComponentValue value;
        value.kind = TValueKind::Set;
        // An empty set "[]" is allowed. Otherwise the elements are identifiers separated by
        // commas, as in [a, b].
        if (m_lexer.Peek().Is(QLatin1Char(']'))) {
            m_lexer.Next();
            return value;
        }
        for (;;) {
            value.identifiers.append(ExpectIdentifier(QStringLiteral("a set element")));
            const TToken separator = m_lexer.Next();
            if (separator.Is(QLatin1Char(']')))
                return value;
            if (!separator.Is(QLatin1Char(',')))
                m_lexer.Fail(separator, QStringLiteral("expected ',' or ']'"));
        }
    }

    TComponentValue ParseList(int depth)
    {
        TComponentValue value;
        value.kind = TValueKind::List;
        // List values have no separators. Reaching the end of input inside a list fails in
        // ParseValue with "expected a value".
        while (!m_lexer.Peek().Is(QLatin1Char(')')))
            value.list.append(ParseValue(depth + 1));
        m_lexer.Next();
        return value;
    }

    TComponentValue ParseCollection(int depth)
    {
        TComponentValue value;
        value.kind = TValueKind::Collection;
        // A collection is written as < item [n] properties end ... >. The order in brackets is
        // optional for each item.
        while (!m_lexer.Peek().Is(QLatin1Char('>'))) {
            const TToken item = m_lexer.Next();
            if (!item.IsKeyword(QLatin1String("item")))
                m_lexer.Fail(item, QStringLiteral("expected 'item' or '>'"));
            TCollectionItem collectionItem;
            if (m_lexer.Peek().Is(QLatin1Char('['))) {
                m_lexer.Next();
                collectionItem.order = IntegerValue(ParseInteger(QStringLiteral("item order")));
                Expect(QLatin1Char(']'));
            }
            while (!m_lexer.Peek().IsKeyword(QLatin1String("end"))) {
                if (m_lexer.Peek().kind == TTokenKind::End)
                    m_lexer.Fail(m_lexer.Peek(), QStringLiteral("collection item has no 'end'"));
                // An item's properties sit one level below the collection value.
                collectionItem.properties.append(ParseProperty(depth + 1));
            }
            m_lexer.Next();
            value.items.append(collectionItem);
        }
        m_lexer.Next();
        return value;
    }

    TSkinLexer m_lexer;
    QString m_baseFolder;
};

} // namespace

TComponentNode ParseSkinText(const QString &text, const QString &fileName, const QString &baseFolder)
{
    // Each call builds a fresh parser, so no state is shared between parses.
    return TSkinParser(text, fileName, baseFolder).ParseRoot();
}

} // namespace zelto::pack
