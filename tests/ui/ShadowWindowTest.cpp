#include "support/LauncherFixture.h"

#include "base/RunningClients.h"

#include <QCoreApplication>
#include <QPainter>
#include <QProcess>

namespace zelto::testing {
namespace {

class ShadowWindow : public LauncherFixture {
protected:
    void SetUp() override { Open(Node(QStringLiteral("TuForm"), QStringLiteral("MainForm"), {}, {})); }
    ~ShadowWindow() override { RunningClients().clear(); }

    static QString EndedProcessId()
    {
        QProcess process;
        process.start(QStringLiteral("true"), {});
        process.waitForFinished();
        return QString::number(process.processId());
    }
};

TEST_F(ShadowWindow, WithoutTaggedPicturesItDrawsNothingAndMasksNothing)
{
    EXPECT_TRUE(shadow->Picture().isNull());
    EXPECT_TRUE(shadow->mask().isEmpty());
}

// The default skin's case: a picture as large as the window, with a see-through edge, and a
// smaller one on it. The shadow window shows them as they are, lets the edge through, and
// leaves the large picture's own pixels as they were.
TEST_F(ShadowWindow, APictureFillingTheWindowIsShownAsItIsWithItsEdgeSeeThrough)
{
    QImage filling(200, 100, QImage::Format_ARGB32);
    filling.fill(Qt::transparent);
    QPainter(&filling).fillRect(10, 10, 180, 80, QColor(0, 0, 255, 200));
    QImage logo(20, 10, QImage::Format_ARGB32);
    logo.fill(Qt::red);
    const auto size = [](const char *name, int pixels) { return Prop(QString::fromLatin1(name), IntValue(pixels)); };
    Open(Node(QStringLiteral("TuForm"), QStringLiteral("MainForm"),
        { size("ClientWidth", 200), size("ClientHeight", 100), Prop(QStringLiteral("TransparentColor"), BoolValue(true)) },
        { Node(QStringLiteral("TuImage"), QStringLiteral("Background"),
              Bounds(0, 0, 200, 100) << Prop(QStringLiteral("Picture.Data"), BinaryValue(PngOf(filling)))),
            Node(QStringLiteral("TuImage"), QStringLiteral("Logo"),
                Bounds(20, 20, 20, 10) << Prop(QStringLiteral("Picture.Data"), BinaryValue(PngOf(logo)))) }));
    ASSERT_EQ(shadow->size(), QSize(200, 100));
    EXPECT_EQ(shadow->Picture().pixelColor(100, 50), QColor(0, 0, 255, 200));
    EXPECT_EQ(shadow->Picture().pixelColor(5, 5).alpha(), 0);
    EXPECT_EQ(shadow->mask(), QRegion(10, 10, 180, 80));
    EXPECT_EQ(shadow->Picture().pixelColor(25, 25), QColor(Qt::red));
    EXPECT_EQ(Find<TuImage>("Background")->OriginalImage().pixelColor(25, 25), QColor(0, 0, 255, 200));
}

TEST_F(ShadowWindow, EndedClientsAreDroppedAndTheLauncherComesBack)
{
    app->ServerInfo().MaxClient = 2;
    const QString running = QString::number(QCoreApplication::applicationPid());
    RunningClients() = { running, EndedProcessId() };
    shadow->hide();
    shadow->TimerTimer();
    EXPECT_EQ(RunningClients(), QStringList({ running }));
    EXPECT_TRUE(shadow->isVisible());
    EXPECT_TRUE(main->isVisible());
}

TEST_F(ShadowWindow, StaysAwayWhileAsManyClientsRunAsAllowed)
{
    app->ServerInfo().MaxClient = 1;
    const QString running = QString::number(QCoreApplication::applicationPid());
    RunningClients() = { running, EndedProcessId() };
    shadow->hide();
    shadow->TimerTimer();
    EXPECT_EQ(RunningClients(), QStringList({ running }));
    EXPECT_FALSE(shadow->isVisible());
}

} // namespace
} // namespace zelto::testing
