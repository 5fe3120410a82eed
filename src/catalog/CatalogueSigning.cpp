/*
 * Builds signed catalogue addresses: a query carrying the time and a lowercase MD5 hex signature.
 * The signature covers the key and the time and, for documents, also a data name taken from the
 * address path. The gateway and document forms differ only in that data field and in the gateway's
 * extra type parameter.
 */
#include "catalog/CatalogueSigning.h"

#include "base/Digests.h"

namespace zelto {
namespace {

const QString kKey = QString::fromUtf16(kPlatformSignKey);

QStringView PathAndDocument(QStringView address)
{
    const qsizetype scheme = address.indexOf(u"://");
    const qsizetype hostStart = scheme < 0 ? 0 : scheme + 3;
    const qsizetype pathStart = address.indexOf(u'/', hostStart);
    if (pathStart < 0)
        return {};
    QStringView path = address.mid(pathStart);
    const qsizetype query = path.indexOf(u'?');
    return query < 0 ? path : path.left(query);
}

void RemoveFirst(QString &text, QStringView piece)
{
    const qsizetype at = text.indexOf(piece);
    if (at >= 0)
        text.remove(at, piece.size());
}

} // namespace

QString DataNameOf(const QString &address, TCatalogueDocument kind)
{
    QString name = PathAndDocument(address).toString();
    // Continuing the example above, removing the prefix leaves "/x.json". Only the first
    // occurrence of each prefix is removed, wherever it stands in the path.
    RemoveFirst(name, kind == TCatalogueDocument::ModList ? u"/gsl/auth/mod_list_auth" : u"/gsl/auth/server_list_auth");
    RemoveFirst(name, u"/gsl/main/");
    return name;
}

QString GatewaySignature(qint32 time)
{
    return Md5HexLower(QStringLiteral("key=") + kKey + QStringLiteral("&time=") + QString::number(time));
}

QString DocumentSignature(const QString &dataName, qint32 time)
{
    return Md5HexLower(QStringLiteral("data=") + dataName + QStringLiteral("&key=") + kKey
        + QStringLiteral("&time=") + QString::number(time));
}

QString SignedGatewayAddress(const QString &serverListUrl, qint32 time)
{
    return serverListUrl + QStringLiteral("?time=") + QString::number(time) + QStringLiteral("&sign=")
        + GatewaySignature(time) + QStringLiteral("&type=getaway");
}

QString SignedDocumentAddress(const QString &address, TCatalogueDocument kind, qint32 time)
{
    return address + QStringLiteral("?time=") + QString::number(time) + QStringLiteral("&sign=")
        + DocumentSignature(DataNameOf(address, kind), time);
}

} // namespace zelto
