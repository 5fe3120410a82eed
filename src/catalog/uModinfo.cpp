/*
 * Reads the mod-list JSON into TModinfo: the top-level resource and version fields, two flags from
 * customData, and the first modData entry as the mod's item. Text that fails to parse is parsed
 * again after RecoverSubstitutedModList. InitModinfo returns false only for empty text or text
 * that fails both ways, and in those cases no field is touched.
 */
#include "catalog/uModinfo.h"

#include "base/GameType.h"
#include "base/JsonRead.h"
#include "catalog/ModListSubstitution.h"

namespace zelto {
namespace {

TModDateItem ReadModDateItem(const QJsonObject &item)
{
    // The fields follow the member order of TModDateItem, because the item is filled by aggregate
    // initialisation.
    return TModDateItem{
        ReadText(item, QStringLiteral("id")),
        ReadText(item, QStringLiteral("name")),
        ReadText(item, QStringLiteral("logo")),
        ReadText(item, QStringLiteral("srvlist")),
        ReadText(item, QStringLiteral("operid")),
        ReadText(item, QStringLiteral("winURL")),
        ReadText(item, QStringLiteral("noticeURL")),
        ReadText(item, QStringLiteral("homeURL")),
        ReadText(item, QStringLiteral("helpURL")),
    };
}

} // namespace

bool TModinfo::InitModinfo(const QString &Source, QString &GameType)
{
    if (Source.isEmpty())
        return false;
    std::optional<QJsonObject> document = ParseLenientJson(Source);
    if (!document)
        document = ParseLenientJson(RecoverSubstitutedModList(Source));
    if (!document)
        return false;

    resURL = ReadText(*document, QStringLiteral("resURL"));
    resVer = ReadText(*document, QStringLiteral("resVer"));
    refer = ReadText(*document, QStringLiteral("refer"));
    urlsuffix = ReadInteger(*document, QStringLiteral("urlsuffix"));
    currVersion = ReadInteger(*document, QStringLiteral("currVersion"));
    reviewVersion = ReadInteger(*document, QStringLiteral("reviewVersion"));
    // GameType is written only when the document names the 3D game type; any other value leaves
    // the caller's text as it was.
    if (ReadText(*document, QStringLiteral("gameType")) == QStringView(kQuorra3DGameType))
        GameType = QString::fromUtf16(kQuorra3DGameType);
    // Without customData both flags keep their earlier values; with it, each flag is true only for
    // the value 1.
    if (const std::optional<QJsonObject> custom = ReadObject(*document, QStringLiteral("customData"))) {
        FneedNP = ReadInteger(*custom, QStringLiteral("npOpenStatus")) == 1;
        FisEncrypt = ReadInteger(*custom, QStringLiteral("isEncrypt")) == 1;
    }
    // Only the first modData entry is kept, and a missing or empty array leaves ModeItemAray
    // untouched.
    if (const std::optional<QJsonArray> modData = ReadArray(*document, QStringLiteral("modData"));
        modData && !modData->isEmpty())
        ModeItemAray = ReadModDateItem(modData->first().toObject());
    return true;
}

} // namespace zelto
