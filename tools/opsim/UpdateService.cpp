/*
 * Builds the "updates" service: plain files served with byte ranges and validators, netdisk share
 * pages in two shapes, and photo albums that split a file across bitmap pictures. The constructor
 * reads the section's three lists in order, each entry through ForEachEntry, and registers GET
 * endpoints on the context. Shares of the surl shape are collected in FShares. Once all entries
 * are read, one download-address endpoint answers for all of them. Download addresses and album
 * detail JSON keep "{base}" until a request arrives and are expanded then.
 */
#include "UpdateService.h"

#include "AlbumPictures.h"
#include "SectionReader.h"
#include "ServedContent.h"

#include <QJsonArray>

#include <algorithm>
#include <atomic>
#include <map>
#include <memory>

namespace zelto::opsim {
namespace {

const QByteArray kHtml = "text/html; charset=utf-8";
const QByteArray kOctets = "application/octet-stream";

constexpr int kDefaultPictureWidth = 128;
// An album picture holds this many payload bytes unless "pictureBytes" says otherwise; the last
// picture may hold fewer.
constexpr qint64 kDefaultPictureBytes = 48 * 1024;

// "/" as JSON may write it, "\/": what the scrapes remove again.
QString EscapedSlashes(const QString &address)
{
    return QString(address).replace(QLatin1Char('/'), QStringLiteral("\\/"));
}

// A text as the content of a double-quoted script string.
QString ScriptString(const QString &text)
{
    return QString(text).replace(QLatin1Char('\\'), QStringLiteral("\\\\")).replace(QLatin1Char('"'), QStringLiteral("\\\""));
}

// Answers 200 with the UTF-8 text; the content type defaults to HTML, and the JSON endpoints pass
// their own.
TReply Page(const QString &html, const QByteArray &contentType = kHtml)
{
    TReply reply;
    reply.ContentType = contentType;
    reply.Body = html.toUtf8();
    return reply;
}

// The share page of the first shape: the share's JSON (with the download address in "dlink")
// in a script string, so its quotes and backslashes come escaped once more.
QString DlinkSharePage(const QString &target)
{
    // server_filename is the target's last path segment, so ".../files/mod.zip" gives "mod.zip";
    // dlink gets its slashes written as "\/".
    const QString json = QStringLiteral(R"({"shareid":1,"file_list":[{"server_filename":"%1","dlink":"%2"}]})")
                             .arg(target.section(QLatin1Char('/'), -1), EscapedSlashes(target));
    return QStringLiteral("<html><head><title>share</title></head><body>\n"
                          "<script>yunData.setData(\"%1\");</script>\n</body></html>\n")
        .arg(ScriptString(json));
}

// The share page of the second shape: the short address and the file's id in a script object.
QString SurlSharePage(const QString &surl, const QString &nid)
{
    return QStringLiteral("<html><head><title>share</title></head><body>\n<script>\nvar shareInfo = {\n"
                          "    surl : '%1',\n    nid : '%2',\n    title : 'share'\n};\n</script>\n</body></html>\n")
        .arg(surl, nid);
}

QString AlbumPage(const QString &picSign)
{
    return QStringLiteral("<html><head><title>album</title></head><body>\n<script>\nvar album = {\n"
                          "    picSign: '%1',\n    count: 0\n};\n</script>\n</body></html>\n")
        .arg(picSign);
}

// A netdisk share: its page, and for the second shape the ids its download page answers to.
struct TShare {
    // Expanded on each request, so it may hold "{base}" and published placeholders.
    QString target; // the download address, "{base}" not yet expanded
    QString surl;
    QString nid;
};

class TUpdateService : public IService {
public:
    TUpdateService(const QJsonObject &section, TServiceContext &context) : FContext(context)
    {
        // Errors name "updates", or, through ForEachEntry, "updates.files[i]" and the like.
        const TSectionReader reader(section, QStringLiteral("updates"));
        reader.AllowOnly({"files", "netdisk", "albums"});
        ForEachEntry(reader.Array(QStringLiteral("files")), QStringLiteral("files"), [this](const TSectionReader &entry) { AddFile(entry); });
        ForEachEntry(reader.Array(QStringLiteral("netdisk")), QStringLiteral("netdisk"), [this](const TSectionReader &entry) { AddShare(entry); });
        ForEachEntry(reader.Array(QStringLiteral("albums")), QStringLiteral("albums"), [this](const TSectionReader &entry) { AddAlbum(entry); });
        // Registered only when a surl share exists, and only after every share is in FShares.
        if (!FShares.empty())
            AddDownloadAddressPage();
    }

private:
    template <typename Add>
    static void ForEachEntry(const QJsonArray &entries, const QString &list, Add add)
    {
        for (qsizetype i = 0; i < entries.size(); ++i) {
            // The reader is built before the type check so that Fail names the entry; a non-object
            // gives an empty object here.
            const TSectionReader entry(entries[i].toObject(), QStringLiteral("updates.%1[%2]").arg(list).arg(i));
            if (!entries[i].isObject())
                entry.Fail(QStringLiteral("each entry is an object"));
            add(entry);
        }
    }

    void Add(const TSectionReader &entry, const QString &path, THandler handler)
    {
        // The endpoint's name defaults to its path, and its starting fault is the entry's "fault".
        FContext.AddEndpoint({entry.Text(QStringLiteral("name"), path), "GET", path, std::move(handler), entry.Fault()});
    }

    // A file, answered with validators unless "validators" is false. Generated content with
    // "changesEvery" N is a new revision after every N requests, with new validators.
    void AddFile(const TSectionReader &entry)
    {
        entry.AllowOnly(QStringList{"name", "path", "fault", "validators", "changesEvery"} + TServedContent::kKeys);
        const TServedContent content = TServedContent::FromEntry(entry, FContext);
        const bool validators = entry.Flag(QStringLiteral("validators"), true);
        const int changesEvery = entry.Integer(QStringLiteral("changesEvery"), 0, 0);
        // Only generated content has revisions; a file or inline body would serve the same bytes
        // under every revision.
        if (changesEvery > 0 && !content.Generated())
            entry.Fail(QStringLiteral("\"changesEvery\" needs generated content"));
        // Atomic and shared by every copy of the handler, so there is one count per endpoint.
        auto requests = std::make_shared<std::atomic<qint64>>(0);
        Add(entry, entry.Path(), [content, validators, changesEvery, requests](const TRecordedRequest &request) {
            // Every request counts, ranged or not. With changesEvery 3, requests 0 to 2 get
            // revision 0 and requests 3 to 5 get revision 1.
            const qint64 revision = changesEvery > 0 ? (*requests)++ / changesEvery : 0;
            // The Range header is honoured within each revision, and the validators follow the
            // same revision as the bytes.
            TReply reply = FileReply(content.Open(revision), request.Header("Range"), kOctets);
            if (validators)
                reply.Headers += content.Validators(revision);
            return reply;
        });
    }

    void AddShare(const TSectionReader &entry)
    {
        entry.AllowOnly({"name", "path", "shape", "target", "surl", "nid", "fault"});
        const QString shape = entry.Text(QStringLiteral("shape"), QString());
        const QString target = entry.Text(QStringLiteral("target"), QString());
        if (target.isEmpty())
            entry.Fail(QStringLiteral("\"target\", the download address, must be given"));
        if (shape == QLatin1String("dlink")) {
            // The page is built on each request, so the target is expanded against the running
            // base address.
            Add(entry, entry.Path(), [this, target](const TRecordedRequest &) {
                return Page(DlinkSharePage(FContext.Expand(target)));
            });
            return;
        }
        if (shape != QLatin1String("surl"))
            entry.Fail(QStringLiteral("\"shape\" must be \"dlink\" or \"surl\""));
        // Without "surl" or "nid", each share takes defaults from the number of surl shares so
        // far: the third gets "1zelto2" and nid 900003.
        const TShare share{target, entry.Text(QStringLiteral("surl"), QStringLiteral("1zelto%1").arg(FShares.size())),
            entry.Text(QStringLiteral("nid"), QString::number(900001 + FShares.size()))};
        // A pair that is already taken fails the entry, including a hand-given pair equal to a
        // default.
        if (share.surl.isEmpty() || share.nid.isEmpty() || FShares.contains({share.nid, share.surl}))
            entry.Fail(QStringLiteral("\"surl\" and \"nid\" must be given and name one share only"));
        // Keyed by (nid, surl) to match the download page's lookup by its nid and shorturl
        // parameters.
        FShares.emplace(std::pair(share.nid, share.surl), share);
        Add(entry, entry.Path(), [share](const TRecordedRequest &) { return Page(SurlSharePage(share.surl, share.nid)); });
    }

    // The netdisk host's "share/downloadfile?nid=…&shorturl=…", for the shares of the second shape.
    void AddDownloadAddressPage()
    {
        const QString path = QLatin1String(kNetdiskHostPath) + QStringLiteral("share/downloadfile");
        FContext.AddEndpoint({QStringLiteral("netdisk-downloadfile"), "GET", path,
            [this](const TRecordedRequest &request) {
                // Both parameters must match one share; a missing or wrong one gives 404, with the
                // reason in the log.
                const auto share = FShares.find({request.Param(QStringLiteral("nid")), request.Param(QStringLiteral("shorturl"))});
                if (share == FShares.end())
                    return TReply::Refusal(404, QStringLiteral("no share has this nid and shorturl"));
                return Page(QStringLiteral(R"({"errno":0,"data":{"downloadurl":"%1"}})")
                                .arg(EscapedSlashes(FContext.Expand(share->second.target))),
                    "application/json; charset=utf-8");
            },
            TFault{}});
    }

    void AddAlbum(const TSectionReader &entry)
    {
        entry.AllowOnly(QStringList{"name", "path", "picSign", "width", "pictureBytes", "names", "fault"} + TServedContent::kKeys);
        const QString picSign = entry.Text(QStringLiteral("picSign"), QString());
        // picSign becomes a path segment and sits inside a single-quoted script string, hence the
        // two refused characters.
        if (picSign.isEmpty() || picSign.contains(u'/') || picSign.contains(u'\''))
            entry.Fail(QStringLiteral("\"picSign\" must be given, without \"/\" or \"'\""));
        const int width = entry.Integer(QStringLiteral("width"), kDefaultPictureWidth, kMinPictureWidth);
        // At least one byte per picture, which keeps the division below defined.
        const qint64 pictureBytes = std::max<qint64>(1, entry.ByteCount(QStringLiteral("pictureBytes"), kDefaultPictureBytes));
        const TServedContent content = TServedContent::FromEntry(entry, FContext);
        // Rounded up: 100000 bytes at 49152 per picture gives 3 pictures, the last holding 1696
        // bytes. Empty content gives none. The count is fixed here, even for a file that later
        // changes.
        const qint64 pictures = (content.Size() + pictureBytes - 1) / pictureBytes;
        const QStringList names = PictureNames(entry, pictures);

        // The i-th name in the order the launcher sorts them carries the i-th piece.
        QStringList sorted = names;
        std::stable_sort(sorted.begin(), sorted.end(),
            [](const QString &a, const QString &b) { return a.compare(b, Qt::CaseInsensitive) < 0; });
        // Written by hand: each name must come before its address, as the album service lists them.
        QStringList list;
        const QString picturePath = QLatin1String(kAlbumBasePath) + QStringLiteral("img/") + picSign + u'/';
        for (const QString &name : names) {
            // Each listed name points at the picture numbered by its sorted position, so names
            // listed in reverse point at pictures in reverse.
            list << QStringLiteral(R"({"picture_name":"%1","img_src_ac":"{base}%2%3.bmp"})")
                        .arg(name, picturePath, QString::number(sorted.indexOf(name)));
        }
        for (qint64 piece = 0; piece < pictures; ++piece) {
            const QString path = picturePath + QString::number(piece) + QStringLiteral(".bmp");
            // Picture endpoints are named by their path and start with no fault.
            FContext.AddEndpoint({path, "GET", path,
                [content, piece, pictureBytes, width](const TRecordedRequest &) {
                    TReply reply;
                    reply.ContentType = "image/bmp";
                    // Each request opens the content again and reads its own piece; the last
                    // picture gets the shorter remainder.
                    reply.Body = PayloadPicture(content.Open().Read(piece * pictureBytes, pictureBytes), width);
                    return reply;
                },
                TFault{}});
        }
        const QString detail = QStringLiteral(R"({"errno":0,"data":{"pic_list":[%1]}})").arg(list.join(u','));
        const QString detailPath = QLatin1String(kAlbumBasePath) + QStringLiteral("picture/detail/") + picSign;
        FContext.AddEndpoint({detailPath, "GET", detailPath,
            [this, detail](const TRecordedRequest &) {
                // "{base}" is expanded on each request, and then every "/" in the JSON is written
                // as "\/".
                return Page(EscapedSlashes(FContext.Expand(detail)), "application/json; charset=utf-8");
            },
            TFault{}});
        Add(entry, entry.Path(), [picSign](const TRecordedRequest &) { return Page(AlbumPage(picSign)); });
    }

    // The names the album page lists, in its order: the scenario's, or "pic0001" … listed
    // from the last to the first, so that the launcher must sort them.
    static QStringList PictureNames(const TSectionReader &entry, qint64 pictures)
    {
        QStringList names;
        if (!entry.Has(QStringLiteral("names"))) {
            for (qint64 i = pictures; i > 0; --i)
                names << QStringLiteral("pic%1").arg(i, 4, 10, QLatin1Char('0'));
            return names;
        }
        for (const QJsonValue &name : entry.Array(QStringLiteral("names")))
            names << name.toString();
        const bool plain = std::none_of(names.begin(), names.end(), [](const QString &name) {
            return name.isEmpty() || name.contains(u'"') || name.contains(u'\\');
        });
        // removeDuplicates runs only once the count and characters pass; any duplicate then fails
        // the entry.
        if (names.size() != pictures || !plain || names.removeDuplicates() > 0)
            entry.Fail(QStringLiteral("\"names\" must hold %1 different names, one per picture, without \" or \\").arg(pictures));
        return names;
    }

    TServiceContext &FContext;
    // Only the constructor fills this map, before the download-address endpoint that reads it is
    // registered.
    std::map<std::pair<QString, QString>, TShare> FShares; // by nid and shorturl
};

} // namespace

std::unique_ptr<IService> CreateUpdateService(const QJsonObject &section, TServiceContext &context)
{
    return std::make_unique<TUpdateService>(section, context);
}

} // namespace zelto::opsim
