/*
 * Asks fontconfig which installed family it prefers for Simplified Chinese and keeps it only when
 * that font truly covers the language. WindowsChineseFontSubstitutes pairs each Windows Chinese
 * font name that no installed family carries with that family. ApplyFontSubstitutes then hands the
 * pairs to QFont, after the fontconfig work is done.
 */
#include "os/ChineseFonts.h"

#include <QFont>

#include <fontconfig/fontconfig.h>

namespace zelto::os {

namespace {

// A configuration of just the fonts in those folders.
FcConfig *FolderConfiguration(const QStringList &fontFolders)
{
    // The caller destroys the configuration; each folder's UTF-8 bytes live until the call that
    // reads them returns.
    FcConfig *configuration = FcConfigCreate();
    for (const QString &folder : fontFolders)
        FcConfigAppFontAddDir(configuration, reinterpret_cast<const FcChar8 *>(folder.toUtf8().constData()));
    return configuration;
}

// Every family name of the installed fonts, in every language the fonts give it, as fontconfig
// knows them (Qt's font database would first have to be read whole).
QStringList InstalledFamilies()
{
    FcPattern *any = FcPatternCreate();
    FcObjectSet *familyOnly = FcObjectSetBuild(FC_FAMILY, nullptr);
    // A null configuration means fontconfig's current one; the object set keeps only family names
    // in each listed pattern.
    FcFontSet *fonts = FcFontList(nullptr, any, familyOnly);
    FcObjectSetDestroy(familyOnly);
    FcPatternDestroy(any);
    QStringList families;
    for (int i = 0; fonts && i < fonts->nfont; ++i) {
        FcChar8 *name = nullptr;
        // A font can carry several family names, such as an English and a Chinese one, each under
        // the next index.
        for (int n = 0; FcPatternGetString(fonts->fonts[i], FC_FAMILY, n, &name) == FcResultMatch; ++n)
            families.append(QString::fromUtf8(reinterpret_cast<const char *>(name)));
    }
    if (fonts)
        FcFontSetDestroy(fonts);
    return families;
}

} // namespace

QString ChineseFontFamily(const QStringList &fontFolders)
{
    // None: the system's own configuration.
    FcConfig *configuration = fontFolders.isEmpty() ? nullptr : FolderConfiguration(fontFolders);
    const auto *chinese = reinterpret_cast<const FcChar8 *>("zh-cn");
    FcPattern *wanted = FcPatternCreate();
    FcPatternAddString(wanted, FC_LANG, chinese);
    // The configuration and default substitutions fill in the rest of the pattern so FcFontMatch
    // can rank fonts against it.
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
    // Only FcLangEqual counts: a font that covers zh-tw but not zh-cn gives
    // FcLangDifferentTerritory and is turned down.
    if (FcPatternGetLangSet(match, FC_LANG, 0, &languages) == FcResultMatch && FcLangSetHasLang(languages, chinese) == FcLangEqual
        && FcPatternGetString(match, FC_FAMILY, 0, &name) == FcResultMatch)
        family = QString::fromUtf8(reinterpret_cast<const char *>(name));
    FcPatternDestroy(match);
    return family;
}

const QStringList &WindowsChineseFontNames()
{
    static const QStringList names { QStringLiteral("SimSun"), QStringLiteral(u"宋体"), QStringLiteral("NSimSun"),
        QStringLiteral(u"新宋体"), QStringLiteral("SimHei"), QStringLiteral(u"黑体"), QStringLiteral("Microsoft YaHei"),
        QStringLiteral(u"微软雅黑") };
    return names;
}

QHash<QString, QString> WindowsChineseFontSubstitutes()
{
    const QString chinese = ChineseFontFamily();
    if (chinese.isEmpty())
        return {};
    const QStringList installed = InstalledFamilies();
    QHash<QString, QString> substitutes;
    for (const QString &name : WindowsChineseFontNames()) {
        // Checked against every listed name in any case, so a font whose families include SimSun
        // and 宋体 keeps both out of the substitutes.
        if (!installed.contains(name, Qt::CaseInsensitive))
            substitutes.insert(name, chinese);
    }
    return substitutes;
}

void ApplyFontSubstitutes(const QHash<QString, QString> &substitutes)
{
    for (auto substitute = substitutes.begin(); substitute != substitutes.end(); ++substitute)
        QFont::insertSubstitution(substitute.key(), substitute.value());
}

} // namespace zelto::os
