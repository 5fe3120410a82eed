// The launcher's own text in the fonts skins made on Windows name: drawn with the system's
// Chinese font where the named one is missing, as Wine's prefix is given it.
#include "os/ChineseFonts.h"

#include <QFont>
#include <QFontInfo>

#include <gtest/gtest.h>

namespace zelto::os {
namespace {

TEST(ChineseFontSubstitutes, MissingWindowsChineseFontsAreDrawnWithTheSystemsChineseFont)
{
    const QString chinese = ChineseFontFamily();
    ASSERT_FALSE(chinese.isEmpty()); // fonts-wqy-microhei, which the project installs
    const QHash<QString, QString> substitutes = WindowsChineseFontSubstitutes();
    // None of Windows' Chinese fonts is installed here.
    EXPECT_EQ(substitutes.size(), WindowsChineseFontNames().size());
    for (const QString &name : WindowsChineseFontNames())
        EXPECT_EQ(substitutes.value(name), chinese) << qPrintable(name);

    ApplyFontSubstitutes(substitutes);
    for (const char16_t *skinFont : { u"微软雅黑", u"宋体" })
        EXPECT_EQ(QFontInfo(QFont(QString::fromUtf16(skinFont))).family(), chinese);
    for (const QString &name : WindowsChineseFontNames())
        QFont::removeSubstitutions(name);
    // Without them fontconfig's Latin default stands in.
    EXPECT_NE(QFontInfo(QFont(QStringLiteral(u"微软雅黑"))).family(), chinese);
}

} // namespace
} // namespace zelto::os
