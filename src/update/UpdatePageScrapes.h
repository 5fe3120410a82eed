#pragma once

#include <QString>
#include <QStringList>

#include <optional>

// What the update tools read from the pages of the netdisk and photo-album sources. The pages
// come from the network: every rule takes what follows its marker and tolerates its absence.
namespace zelto {

// The first shape of netdisk share page embeds the share's JSON in a script string: the text
// after the first \"dlink\":\" up to the next double quote (to the page's last character but
// one when none follows), with every pair of backslashes removed, and then the backslash that
// escaped the closing quote. Nothing when the marker is missing.
std::optional<QString> ScrapeDlinkAddress(const QString &page);

// The second shape names the share by the texts between "surl : '" and "'," and between
// "nid : '" and "',"; empty when missing.
struct TShareIds {
    QString surl;
    QString nid;
};
TShareIds ScrapeShareIds(const QString &page);
// The netdisk's download page: the text after downloadurl":" up to the next double quote,
// every backslash removed; empty when missing.
QString ScrapeDownloadUrl(const QString &page);

// The album page's picture sign: the text between "picSign: '" and the next "'".
QString ScrapePicSign(const QString &page);
// The picture addresses of an album's picture page in the order of their names (ascending,
// without regard to case), every backslash removed. The page is scanned from its start for
// "picture_name":" and then "img_src_ac":", each search starting where the last one ended;
// a name without an address ends the scan. Empty unless every name has its address.
QStringList ScrapeAlbumPictures(const QString &page);

} // namespace zelto
