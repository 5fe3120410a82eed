#include "update/UpdatePageScrapes.h"

#include <algorithm>

namespace zelto {
namespace {

const QString kDlinkMarker = QStringLiteral("\\\"dlink\\\":\\\"");
const QString kPictureNameMarker = QStringLiteral("\"picture_name\":\"");
const QString kPictureAddressMarker = QStringLiteral("\"img_src_ac\":\"");

// The text between the first `start` and the next `end` after it; empty when either is missing.
QString Between(const QString &text, const QString &start, const QString &end)
{
    const qsizetype from = text.indexOf(start);
    if (from < 0)
        return QString();
    const qsizetype begin = from + start.size();
    const qsizetype until = text.indexOf(end, begin);
    return until < 0 ? QString() : text.mid(begin, until - begin);
}

QString WithoutBackslashes(QString text) { return text.remove(QLatin1Char('\\')); }

// The text after the next `marker` from `position` up to the next double quote (or the end),
// moving `position` past that quote; nothing when the marker does not follow.
std::optional<QString> NextQuoted(const QString &page, const QString &marker, qsizetype &position)
{
    const qsizetype found = page.indexOf(marker, position);
    if (found < 0)
        return std::nullopt;
    const qsizetype begin = found + marker.size();
    const qsizetype quote = page.indexOf(QLatin1Char('"'), begin);
    const qsizetype end = quote < 0 ? page.size() : quote;
    position = quote < 0 ? page.size() : quote + 1;
    return page.mid(begin, end - begin);
}

} // namespace

std::optional<QString> ScrapeDlinkAddress(const QString &page)
{
    const qsizetype found = page.indexOf(kDlinkMarker);
    if (found < 0)
        return std::nullopt;
    const qsizetype begin = found + kDlinkMarker.size();
    const qsizetype quote = page.indexOf(QLatin1Char('"'), begin);
    const qsizetype end = quote < 0 ? std::max(begin, page.size() - 1) : quote;
    QString address = page.mid(begin, end - begin).remove(QStringLiteral("\\\\"));
    // In the script string the closing quote of the value is escaped too: its backslash is no
    // part of the address.
    if (address.endsWith(QLatin1Char('\\')))
        address.chop(1);
    return address;
}

TShareIds ScrapeShareIds(const QString &page)
{
    return {Between(page, QStringLiteral("surl : '"), QStringLiteral("',")),
        Between(page, QStringLiteral("nid : '"), QStringLiteral("',"))};
}

QString ScrapeDownloadUrl(const QString &page)
{
    qsizetype position = 0;
    return WithoutBackslashes(NextQuoted(page, QStringLiteral("downloadurl\":\""), position).value_or(QString()));
}

QString ScrapePicSign(const QString &page) { return Between(page, QStringLiteral("picSign: '"), QStringLiteral("'")); }

QStringList ScrapeAlbumPictures(const QString &page)
{
    struct TPicture {
        QString name;
        QString address;
    };
    QList<TPicture> pictures;
    qsizetype position = 0;
    while (const std::optional<QString> name = NextQuoted(page, kPictureNameMarker, position)) {
        const std::optional<QString> address = NextQuoted(page, kPictureAddressMarker, position);
        if (!address)
            return {}; // more names than addresses
        pictures.append({*name, WithoutBackslashes(*address)});
    }
    std::stable_sort(pictures.begin(), pictures.end(),
        [](const TPicture &a, const TPicture &b) { return a.name.compare(b.name, Qt::CaseInsensitive) < 0; });
    QStringList addresses;
    for (const TPicture &picture : pictures)
        addresses << picture.address;
    return addresses;
}

} // namespace zelto
