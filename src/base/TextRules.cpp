#include "base/TextRules.h"

#include <limits>

namespace zelto {

// Accumulates in 64 bits so that overflow is caught before it happens, not after.
std::optional<qint32> ParseDecimalInt32(QStringView text)
{
    qsizetype i = 0;
    bool negative = false;
    if (i < text.size() && (text[i] == u'-' || text[i] == u'+')) {
        negative = text[i] == u'-';
        ++i;
    }
    // Empty text or a lone sign has no digits and gives nothing.
    if (i == text.size())
        return std::nullopt;
    qint64 value = 0;
    for (; i < text.size(); ++i) {
        const char16_t c = text[i].unicode();
        if (c < u'0' || c > u'9')
            return std::nullopt;
        value = value * 10 + (c - u'0');
        // The bound is max + 1 so that -2147483648 still parses: 2147483648 passes here and is
        // rejected below unless the sign was minus.
        if (value > qint64(std::numeric_limits<qint32>::max()) + 1)
            return std::nullopt;
    }
    if (negative)
        value = -value;
    if (value > std::numeric_limits<qint32>::max())
        return std::nullopt;
    return qint32(value);
}

QStringList SplitLines(const QString &text)
{
    // A trailing LF leaves an empty last element, dropped so "a\nb\n" gives two lines; empty text
    // gives no lines at all.
    QStringList lines = text.split(u'\n');
    if (!lines.isEmpty() && lines.back().isEmpty())
        lines.removeLast();
    for (QString &line : lines)
        if (line.endsWith(u'\r'))
            line.chop(1);
    return lines;
}

} // namespace zelto
