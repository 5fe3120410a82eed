#include "os/ChineseFonts.h"

#include <fontconfig/fontconfig.h>

namespace zelto::os {

namespace {

// A configuration of just the fonts in those folders.
FcConfig *FolderConfiguration(const QStringList &fontFolders)
{
    FcConfig *configuration = FcConfigCreate();
    for (const QString &folder : fontFolders)
        FcConfigAppFontAddDir(configuration, reinterpret_cast<const FcChar8 *>(folder.toUtf8().constData()));
    return configuration;
}

} // namespace

QString ChineseFontFamily(const QStringList &fontFolders)
{
    // None: the system's own configuration.
    FcConfig *configuration = fontFolders.isEmpty() ? nullptr : FolderConfiguration(fontFolders);
    const auto *chinese = reinterpret_cast<const FcChar8 *>("zh-cn");
    FcPattern *wanted = FcPatternCreate();
    FcPatternAddString(wanted, FC_LANG, chinese);
    FcConfigSubstitute(configuration, wanted, FcMatchPattern);
    FcDefaultSubstitute(wanted);
    FcResult result = FcResultNoMatch;
    FcPattern *match = FcFontMatch(configuration, wanted, &result);
    FcPatternDestroy(wanted);
    if (configuration)
        FcConfigDestroy(configuration);
    if (!match)
        return {};
    // The best match is any font at all when none covers the language: its languages say.
    QString family;
    FcLangSet *languages = nullptr;
    FcChar8 *name = nullptr;
    if (FcPatternGetLangSet(match, FC_LANG, 0, &languages) == FcResultMatch && FcLangSetHasLang(languages, chinese) == FcLangEqual
        && FcPatternGetString(match, FC_FAMILY, 0, &name) == FcResultMatch)
        family = QString::fromUtf8(reinterpret_cast<const char *>(name));
    FcPatternDestroy(match);
    return family;
}

} // namespace zelto::os
