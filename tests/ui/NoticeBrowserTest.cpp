#include "support/EventWait.h"
#include "support/SkinTree.h"

#include "ui/WebBrowser.h"

#include <gtest/gtest.h>

#include <optional>

namespace zelto::testing {
namespace {

// The browser engine is not linked into the program: it is loaded from the bytes the program
// carries when the first page is asked for.
TEST(NoticeBrowser, ShowsItsPageThroughTheEngineLoadedOnDemand)
{
    QWidget window;
    window.resize(400, 300);
    TuWebBrowser browser(&window);
    browser.setGeometry(10, 10, 300, 200);
    ASSERT_TRUE(browser.SetSkinProperty(QStringLiteral("OpenUrl"), TextValueOf(QStringLiteral("data:text/html,<p>公告</p>"))));
    browser.SetSilent(true);
    browser.SetRefuseNewWindows(true);
    std::optional<bool> loaded;
    QObject::connect(&browser, &TuWebBrowser::LoadFinished, [&loaded](bool ok) { loaded = ok; });
    window.show();

    EXPECT_TRUE(browser.findChildren<QWidget *>().isEmpty()); // nothing before a page is asked for
    browser.NavigateToStart();
    ASSERT_TRUE(WaitFor([&loaded] { return loaded.has_value(); }, 30000));
    EXPECT_TRUE(*loaded);
    const QList<QWidget *> views = browser.findChildren<QWidget *>(Qt::FindDirectChildrenOnly);
    ASSERT_EQ(views.size(), 1);
    EXPECT_EQ(views.first()->geometry(), browser.rect());
    browser.resize(200, 100); // the view follows the browser's area
    EXPECT_EQ(views.first()->geometry(), browser.rect());
}

} // namespace
} // namespace zelto::testing
