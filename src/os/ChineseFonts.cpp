#include "os/ChineseFonts.h"

#include <fontconfig/fontconfig.h>

namespace zelto::os {

QString ChineseFontFamily()
{
    const auto *chinese = reinterpret_cast<const FcChar8 *>("zh-cn");
    FcPattern *wanted = FcPatternCreate();
    FcPatternAddString(wanted, FC_LANG, chinese);
    FcConfigSubstitute(nullptr, wanted, FcMatchPattern);
    FcDefaultSubstitute(wanted);
    FcResult result = FcResultNoMatch;
    FcPattern *match = FcFontMatch(nullptr, wanted, &result);
    FcPatternDestroy(wanted);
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
