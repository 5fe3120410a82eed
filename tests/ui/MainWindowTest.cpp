/*
 * Builds a skin that holds every launcher control class, opens it through LauncherFixture, and
 * checks how the main window, the controller `app` and the `shadow` window take the controls up.
 * The checks cover binding, enabling, pictures, window shape, help text, status colours, progress,
 * the phone countdown and window moves. With, Child, Picture, Url and Kind assemble TComponentNode
 * and TComponentProperty values on top of the fixture's Node, Prop and Bounds builders. The last
 * group of tests reads skins straight into a bare TuForm through ReadComponentTree or ReadSkin.
 * Those tests check skipping of unknown entries, blending, clamping of sizes and damaged streams.
 */
#include "support/LauncherFixture.h"

#include "launch/GameStart.h"
#include "os/TickCount.h"
#include "platform/AccountPlatform.h"
#include "ui/LauncherPicture.h"
#include "ui/SkinStream.h"

#include <QApplication>
#include <QComboBox>
#include <QDesktopServices>
#include <QFocusEvent>
#include <QMouseEvent>

namespace zelto::testing {
namespace {

// `properties` is taken by value, so the append changes only the copy that is returned. The result
// is the first list followed by `more`, for example the bounds properties followed by a Caption.
QList<TComponentProperty> With(QList<TComponentProperty> properties, QList<TComponentProperty> more)
{
    properties.append(more);
    return properties;
}

// Bounds comes ahead of the extra properties. Child("TuLable", "Title", {10, 2, 200, 16},
// {Caption}) gives a TuLable node whose properties are Bounds(10, 2, 200, 16) and then Caption.
TComponentNode Child(const char *className, const char *name, QRect bounds, QList<TComponentProperty> more = {})
{
    return Node(QString::fromLatin1(className), QString::fromLatin1(name),
        With(Bounds(bounds.x(), bounds.y(), bounds.width(), bounds.height()), more));
}

// Stores a single-colour PNG of the given size as binary data, so later tests can recognise the
// control by sampling one pixel of that colour.
TComponentProperty Picture(const char *property, const QColor &colour, QSize size)
{
    return Prop(QString::fromLatin1(property), BinaryValue(PngOf(colour, size)));
}

// The address is stored as text. Together with URLKind it decides which controller page field
// receives it, as the sHomePage, sPayPage and sContactPage checks show.
TComponentProperty Url(const char *url) { return Prop(QStringLiteral("URL"), TextValueOf(QString::fromLatin1(url))); }
TComponentProperty Kind(const char *kind) { return Prop(QStringLiteral("URLKind"), IdentValue(QString::fromLatin1(kind))); }

// The sampling points of the screenshot and shape tests are derived from this rectangle, so moving
// the start button means changing only this constant.
const QRect kStartBounds(600, 400, 100, 40);
// The centre of (10, 20, 60, 30) is (39, 34); its right edge is x = 69 and its left edge is x =
// 10. The probes two pixels outside therefore read x = 71 and x = 8.
const QRect kBackgroundBounds(10, 20, 60, 30);

// A window that holds every registered class once (the URL button thrice), at known places.
TComponentNode SkinWithEveryClass()
{
    // There are 32 children: one per class, with TuURLButton appearing four times.
    // CreatesEveryClass and DamagedSkinKeepsWhatWasRead both expect exactly 32, so adding or
    // removing a child breaks both.
    QList<TComponentNode> children = {
        Child("TuImage", "Background", kBackgroundBounds, { Picture("Picture.Data", QColor(255, 0, 0, 128), { 60, 30 }) }),
        Child("TuImageButton", "Plain", { 10, 100, 30, 20 }, { Picture("Picture.Data", Qt::blue, { 30, 20 }) }),
        Child("TuURLButton", "Home", { 50, 100, 30, 20 }, { Url("http://home.example/"), Kind("ukHomePage") }),
        Child("TuURLButton", "Pay", { 90, 100, 30, 20 }, { Url("http://pay.example/"), Kind("ukPayPage") }),
        Child("TuURLButton", "Contact", { 130, 100, 30, 20 }, { Url("http://contact.example/"), Kind("ukContactPage") }),
        Child("TuURLButton", "Custom", { 170, 100, 30, 20 }, { Url("http://custom.example/"), Kind("ukCustom") }),
        Child("TuStartBtton", "Start", kStartBounds,
            { Picture("Picture.Data", Qt::green, kStartBounds.size()),
              Picture("PictureDisabled.Data", Qt::darkGray, kStartBounds.size()) }),
        Child("TuMinimizeButton", "Minimize", { 800, 10, 20, 20 }),
        Child("TuCloseButton", "Close", { 830, 10, 20, 20 }),
        Child("TuConfigButton", "Settings", { 10, 420, 60, 20 }),
        Child("TuRegisterButton", "Register", { 600, 450, 60, 20 }),
        Child("TuChangePassButton", "ChangePassword", { 670, 450, 60, 20 }),
        Child("TuGetBackPassButton", "RecoverPassword", { 740, 450, 60, 20 }),
        Child("TuWebBrowser", "Notice", { 10, 150, 300, 200 }),
        Child("TuCurProgressBar", "Current", { 10, 380, 300, 8 }),
        Child("TuAllProgressBar", "All", { 10, 392, 300, 8 }),
        Child("TuLable", "Title", { 10, 2, 200, 16 }, { Prop(QStringLiteral("Caption"), TextValueOf(QStringLiteral(u"标题"))) }),
        Child("TuInfLable", "Status", { 10, 360, 300, 16 }, { Prop(QStringLiteral("Caption"), TextValueOf(QStringLiteral(u"设计时"))) }),
        Child("TuTreeView", "Servers", { 600, 60, 250, 150 }),
        Child("TuServerCombobox", "ServerChoice", { 600, 220, 250, 22 }, { Prop(QStringLiteral("Items.Strings"), ListValue({ QStringLiteral(u"设计时") })) }),
        Child("TuResolutionCombobox", "Resolution", { 80, 420, 100, 22 }, { Prop(QStringLiteral("Items.Strings"), ListValue({ QStringLiteral("640x480") })) }),
        Child("TuResolutionButton", "ResolutionToggle", { 182, 420, 20, 22 }),
        Child("TuRepairButton", "Repair", { 210, 420, 60, 20 }),
        Child("TuForm", "Panel", { 320, 150, 50, 50 }),
        Child("TuIDEdit", "Account", { 600, 260, 250, 28 }),
        Child("TuPWEdit", "Password", { 600, 300, 250, 28 }),
        Child("TuPhoneBtn", "PhoneCode", { 760, 340, 90, 24 }, { Prop(QStringLiteral("Caption"), TextValueOf(QStringLiteral(u"获取验证码"))) }),
        Child("TuPhoneRepairButton", "PhoneRegister", { 280, 420, 60, 20 }),
        Child("TLoginExchange", "LoginMode", { 600, 340, 150, 24 }, { Prop(QStringLiteral("Check"), BoolValue(true)) }),
        Child("TuQQBtton", "QQ", { 600, 480, 30, 20 }),
        Child("TuWeiXinBtton", "WeChat", { 640, 480, 30, 20 }),
        Child("Tu360Btton", "FirstAid", { 680, 480, 30, 20 }),
    };
    // The root form is 867x520. Its transparent colour value equals its own Color, which is what
    // leaves bare parts of the window out of CoveredRegion in the colour-key test.
    return Node(QStringLiteral("TuForm"), QStringLiteral("MainForm"),
        { Prop(QStringLiteral("ClientWidth"), IntValue(867)), Prop(QStringLiteral("ClientHeight"), IntValue(520)),
          Prop(QStringLiteral("Color"), IdentValue(QStringLiteral("clBtnFace"))),
          Prop(QStringLiteral("TransparentColor"), BoolValue(true)),
          Prop(QStringLiteral("TransparentColorValue"), IdentValue(QStringLiteral("clBtnFace"))) },
        children);
}

// Opens the full skin before every test, so each test starts with fresh `main`, `app` and `shadow`
// objects.
class MainWindow : public LauncherFixture {
protected:
    void SetUp() override { Open(SkinWithEveryClass()); }
};

TEST_F(MainWindow, CreatesEveryClassAndSkipsNothingKnown)
{
    // 32 is the number of children only; the root form is not counted as a control.
    EXPECT_EQ(counts.controls, 32);
    EXPECT_EQ(counts.skippedClasses, 0);
    EXPECT_EQ(counts.skippedProperties, 0);
    EXPECT_EQ(main->size(), QSize(867, 520));
    EXPECT_TRUE(main->SkinLoaded);
    EXPECT_EQ(app->FMainForm, main);
}

TEST_F(MainWindow, BindsEveryControlToTheController)
{
    EXPECT_EQ(app->WebBrowser, Find<TuWebBrowser>("Notice"));
    EXPECT_TRUE(app->WebBrowser->Silent());
    EXPECT_TRUE(app->WebBrowser->RefusesNewWindows());
    EXPECT_EQ(app->sHomePage, QStringLiteral("http://home.example/"));
    EXPECT_EQ(app->sPayPage, QStringLiteral("http://pay.example/"));
    EXPECT_EQ(app->sContactPage, QStringLiteral("http://contact.example/"));
    EXPECT_EQ(app->FTuCurProgressBar, Find<TuProgressBar>("Current"));
    EXPECT_EQ(app->FTuAllProgressBar, Find<TuProgressBar>("All"));
    // The overall bar's maximum starts at 0 until an update announces its items.
    EXPECT_EQ(app->FTuAllProgressBar->Max(), 0);
    EXPECT_EQ(app->FTuInfLable, Find<TuInfLable>("Status"));
    // What the skin's designer left in the status line and the choice boxes is cleared.
    EXPECT_TRUE(app->FTuInfLable->text().isEmpty());
    // The designer-time items stored under Items.Strings must not survive the opening.
    EXPECT_EQ(Find<QComboBox>("ServerChoice")->count(), 0);
    EXPECT_EQ(Find<QComboBox>("Resolution")->count(), 0);
    EXPECT_EQ(app->TreeView, Find<TuTreeView>("Servers"));
    EXPECT_EQ(app->ResolutionCombobox, Find<TuResolutionCombobox>("Resolution"));
    EXPECT_EQ(app->EditID, Find<TuEdit>("Account"));
    EXPECT_EQ(app->EditPW, Find<TuEdit>("Password"));
    EXPECT_EQ(app->PhoneBtn, Find<TuPhoneBtn>("PhoneCode"));
    // The button's caption from the skin becomes its hint.
    EXPECT_EQ(app->PhoneBtn->Hint(), QStringLiteral(u"获取验证码"));
    EXPECT_EQ(app->LoginExchange, Find<TLoginExchange>("LoginMode"));
    // The switch is checked: password login, and the phone-code button is not offered.
    EXPECT_TRUE(app->PasswordLogin);
    EXPECT_FALSE(app->PhoneBtn->isVisibleTo(main));
}

TEST_F(MainWindow, ButtonsThatNeedTheGateStartDisabled)
{
    // These six buttons stay disabled until the controller enables them. The loop streams each
    // name so that a failure says which button it was.
    for (const char *name : { "Start", "Register", "RecoverPassword", "ChangePassword", "QQ", "WeChat" })
        EXPECT_FALSE(Find<QWidget>(name)->isEnabled()) << name;
    // These buttons do not wait for the gate and are enabled from the start.
    for (const char *name : { "Plain", "Settings", "Repair", "FirstAid", "Close" })
        EXPECT_TRUE(Find<QWidget>(name)->isEnabled()) << name;

    app->SetButtonsEnabled(true); // the gate connected
    for (const char *name : { "Start", "Register", "RecoverPassword", "ChangePassword" })
        EXPECT_TRUE(Find<QWidget>(name)->isEnabled()) << name;
    // QQ and WeChat follow the gate only while their login is offered.
    EXPECT_FALSE(Find<QWidget>("QQ")->isEnabled());
    EXPECT_FALSE(Find<QWidget>("WeChat")->isEnabled());
    // Disabling again must take back the start button as well.
    app->SetButtonsEnabled(false);
    EXPECT_FALSE(Find<QWidget>("Start")->isEnabled());
}

// On the default display the background image is hidden on `main` and tagged 9999. The shadow
// window draws it instead.
TEST_F(MainWindow, TrueColourDisplayHandsTheImagesToTheShadowWindow)
{
    auto *background = Find<TuImage>("Background");
    EXPECT_FALSE(background->isVisibleTo(main));
    EXPECT_EQ(background->Tag(), 9999);
    // The shadow window draws it at its place with its own alpha.
    const QImage picture = shadow->Picture();
    const QColor inside = picture.pixelColor(kBackgroundBounds.center());
    EXPECT_EQ(inside.red(), 255);
    // The tolerance of 1 allows one rounding step on the alpha of 128 after the PNG is drawn.
    EXPECT_NEAR(inside.alpha(), 128, 1);
    // Fully transparent pixels two pixels past either edge show the image was drawn exactly within
    // its bounds.
    EXPECT_EQ(picture.pixelColor(kBackgroundBounds.right() + 2, kBackgroundBounds.center().y()).alpha(), 0);
    EXPECT_EQ(picture.pixelColor(kBackgroundBounds.left() - 2, kBackgroundBounds.center().y()).alpha(), 0);
}

// Builds the fixture with 16 and opens nothing in SetUp, so each test calls Open itself.
class MainWindowOnSixteenBits : public LauncherFixture {
protected:
    MainWindowOnSixteenBits() : LauncherFixture(16) {}
};

TEST_F(MainWindowOnSixteenBits, KeepsTheImagesOnTheMainWindow)
{
    // The same skin as the default fixture. Only the value given to the fixture differs, and with
    // it where the images end up.
    Open(SkinWithEveryClass());
    auto *background = Find<TuImage>("Background");
    EXPECT_TRUE(background->isVisibleTo(main));
    EXPECT_NE(background->Tag(), 9999);
    // Nothing is handed over, so the shadow picture stays null.
    EXPECT_TRUE(shadow->Picture().isNull());
}

TEST_F(MainWindow, ScreenshotShowsEachControlAtItsPlaceWithItsPicture)
{
    // Combines the main and shadow windows into a single picture, the way the launcher appears on
    // screen.
    const QImage shot = ComposeLauncherPicture(*main, *shadow);
    // The start button shows its disabled picture until the gate connects.
    EXPECT_EQ(shot.pixelColor(kStartBounds.center()), QColor(Qt::darkGray));
    EXPECT_EQ(shot.pixelColor(kStartBounds.topLeft() + QPoint(1, 1)), QColor(Qt::darkGray));
    EXPECT_EQ(shot.pixelColor(kStartBounds.topLeft() - QPoint(2, 2)).alpha(), 0); // see-through around it
    // (25, 110) lies inside Plain at (10, 100, 30, 20), whose picture is blue.
    EXPECT_EQ(shot.pixelColor(25, 110), QColor(Qt::blue));
    // The background image comes from the shadow window, half transparent red.
    EXPECT_EQ(shot.pixelColor(kBackgroundBounds.center()).red(), 255);
    // Once the buttons are enabled, the start button switches to its Picture.Data picture, which
    // is green.
    app->SetButtonsEnabled(true);
    EXPECT_EQ(ComposeLauncherPicture(*main, *shadow).pixelColor(kStartBounds.center()), QColor(Qt::green));
}

TEST_F(MainWindow, ColourKeyLeavesOnlyTheControlsCovering)
{
    const QRegion covered = main->CoveredRegion();
    EXPECT_TRUE(covered.contains(kStartBounds.center()));
    // (450, 480) lies inside no control's bounds in SkinWithEveryClass.
    EXPECT_FALSE(covered.contains(QPoint(450, 480))); // bare window
    EXPECT_FALSE(covered.contains(kBackgroundBounds.center())); // the image went to the shadow window
}

TEST_F(MainWindow, EditsClearAndRestoreTheirHelpText)
{
    // The two boxes behave differently on focus. The account box drops its text on focus-in, while
    // the password box keeps its text.
    auto *account = Find<TuEdit>("Account");
    auto *password = Find<TuEdit>("Password");
    account->setText(QStringLiteral("stale"));
    // The same event objects are reused for both boxes.
    QFocusEvent in(QEvent::FocusIn);
    QFocusEvent out(QEvent::FocusOut);
    QApplication::sendEvent(account, &in);
    EXPECT_TRUE(account->HelpText().isEmpty());
    EXPECT_TRUE(account->text().isEmpty());
    QApplication::sendEvent(account, &out);
    // After focus-out with empty text, the default help text returns.
    EXPECT_EQ(account->HelpText(), QStringLiteral(u"用户名/邮箱/手机号"));

    password->setText(QStringLiteral("secret"));
    QApplication::sendEvent(password, &in);
    EXPECT_TRUE(password->HelpText().isEmpty());
    EXPECT_EQ(password->text(), QStringLiteral("secret"));
    QApplication::sendEvent(password, &out);
    EXPECT_TRUE(password->HelpText().isEmpty()); // text present: no help text
}

// Maps each message type to a status line colour: normal gives green, error gives red and warning
// gives yellow. The same text is printed each time, so only the colour tells the cases apart.
TEST_F(MainWindow, PrintColoursTheStatusLine)
{
    struct Case { TMessageType type; QColor colour; };
    for (const Case &c : { Case { TMessageType::mtNormal, QColor(0, 255, 0) }, Case { TMessageType::mtError, QColor(255, 0, 0) },
             Case { TMessageType::mtWaringin, QColor(255, 255, 0) } }) {
        app->Print(c.type, QStringLiteral(u"消息"));
        auto *status = Find<TuInfLable>("Status");
        EXPECT_EQ(status->text(), QStringLiteral(u"消息"));
        EXPECT_EQ(status->palette().color(QPalette::WindowText), c.colour);
    }
}

// Resets both subsystems through the controller. Clicking a button must then report kNotAvailable
// instead of failing.
TEST_F(MainWindow, OperationsWithoutTheirSubsystemSayNotAvailable)
{
    // A build that carries neither the account platform nor the game start.
    app->Subsystems().platform.reset();
    app->Subsystems().gameStart.reset();
    app->SetButtonsEnabled(true);
    Find<QAbstractButton>("Start")->click();
    EXPECT_EQ(Find<TuInfLable>("Status")->text(), TuClientApp::kNotAvailable);
    EXPECT_TRUE(Find<QWidget>("Start")->isEnabled()); // re-enabled after the call
    // The status line is cleared so the second check can only pass if PhoneRegister writes the
    // message itself.
    Find<TuInfLable>("Status")->clear();
    Find<QAbstractButton>("PhoneRegister")->click();
    EXPECT_EQ(Find<TuInfLable>("Status")->text(), TuClientApp::kNotAvailable);
}

// Each click flips Check, PasswordLogin and the phone button's visibility together. Two clicks
// return to the opening state.
TEST_F(MainWindow, LoginSwitchTogglesTheModeAndThePhoneButton)
{
    auto *exchange = Find<TLoginExchange>("LoginMode");
    exchange->click();
    EXPECT_FALSE(exchange->Check());
    EXPECT_FALSE(app->PasswordLogin);
    EXPECT_TRUE(app->PhoneBtn->isVisibleTo(main));
    exchange->click();
    EXPECT_TRUE(app->PasswordLogin);
    EXPECT_FALSE(app->PhoneBtn->isVisibleTo(main));
}

// Catches the addresses handed to QDesktopServices, so the test sees which link a button opens
// without a browser starting.
class UrlRecorder : public QObject {
    Q_OBJECT
public:
    QList<QUrl> opened;
public slots:
    // The slot name must match the "Open" string passed to setUrlHandler, which looks the slot up
    // by name.
    void Open(const QUrl &url) { opened.append(url); }
};

TEST_F(MainWindow, LinkButtonsOpenTheirAddress)
{
    UrlRecorder recorder;
    // The handler is removed right after the click, so the local recorder does not stay registered
    // once it goes out of scope.
    QDesktopServices::setUrlHandler(QStringLiteral("http"), &recorder, "Open");
    Find<QAbstractButton>("Pay")->click();
    QDesktopServices::unsetUrlHandler(QStringLiteral("http"));
    EXPECT_EQ(recorder.opened, QList<QUrl>({ QUrl(QStringLiteral("http://pay.example/")) }));
}

// Traces one two-item update. DoFileBegin sets the current bar's maximum to 100. DoProgress(4096,
// 1024) gives a maximum of 4096 and a position of 1024. DoFileEnd fills the bar to 4096 and moves
// the overall bar to 1. DoEndUpdateItem brings the overall bar to 2.
TEST_F(MainWindow, ProgressHandlersDriveTheTwoBars)
{
    app->DoBeginUpdateItem(2);
    app->DoFileBegin();
    EXPECT_EQ(app->FTuCurProgressBar->Max(), 100);
    app->DoProgress(4096, 1024);
    EXPECT_EQ(app->FTuCurProgressBar->Max(), 4096);
    EXPECT_EQ(app->FTuCurProgressBar->Position(), 1024);
    app->DoFileEnd();
    EXPECT_EQ(app->FTuCurProgressBar->Position(), 4096);
    EXPECT_EQ(app->FTuAllProgressBar->Position(), 1);
    app->DoEndUpdateItem();
    EXPECT_EQ(app->FTuAllProgressBar->Position(), 2);
}

// Moving either window carries the other along. The offsets add up: (40, 30) then (-15, 5) gives
// (25, 35) from the start.
TEST_F(MainWindow, ShadowAndMainWindowMoveTogether)
{
    const QPoint start = main->pos();
    main->move(start + QPoint(40, 30));
    QCoreApplication::processEvents(); // window moves are delivered as events
    EXPECT_EQ(main->pos(), start + QPoint(40, 30));
    EXPECT_EQ(shadow->geometry(), main->geometry());
    shadow->move(shadow->pos() + QPoint(-15, 5));
    QCoreApplication::processEvents();
    EXPECT_EQ(main->pos(), start + QPoint(25, 35));
    EXPECT_EQ(shadow->pos(), main->pos());

}

TEST_F(MainWindow, DialogsAreCentredOverTheMainWindow)
{
    main->setGeometry(100, 50, 867, 461);
    QWidget dialog;
    dialog.resize(259, 170);
    app->CentreOverMainForm(dialog);
    // Integer centring: x = 100 + 608 / 2 = 404 and y = 50 + 291 / 2 = 195.
    EXPECT_EQ(dialog.pos(), QPoint(100 + (867 - 259) / 2, 50 + (461 - 170) / 2));
}

TEST_F(MainWindow, PhoneCountdownShowsSecondsAndRestoresTheCaption)
{
    // The countdown is expected to hand the button back enabled, so it is disabled first to see
    // that happen.
    app->PhoneBtn->setEnabled(false);
    app->StartPhoneCountdown();
    EXPECT_TRUE(app->FMiniTimer.isActive());
    // PhoneTickCount is the deadline in milliseconds. With 5500 ms left the caption reads 5
    // seconds, so the remainder is cut down to whole seconds.
    app->PhoneTickCount = os::TickCount() + 5500;
    app->PhoneCountdownTick();
    EXPECT_EQ(app->PhoneBtn->text(), QStringLiteral(u"5秒后"));
    // Once the deadline has passed, one tick stops the timer, enables the button and restores its
    // skin caption.
    app->PhoneTickCount = os::TickCount() - 10;
    app->PhoneCountdownTick();
    EXPECT_FALSE(app->FMiniTimer.isActive());
    EXPECT_TRUE(app->PhoneBtn->isEnabled());
    EXPECT_EQ(app->PhoneBtn->text(), QStringLiteral(u"获取验证码"));
}

TEST_F(MainWindow, SpeedReportsGoToTheStatusLineInRed)
{
    // The repeated-deviation code prints kSpeedWarning in red. The second call checks that other
    // codes leave the status line untouched.
    app->HandleKernelEvent(TDMKernelMonitor::kRepeatedDeviationCode);
    auto *status = Find<TuInfLable>("Status");
    EXPECT_EQ(status->text(), TuClientApp::kSpeedWarning);
    EXPECT_EQ(status->palette().color(QPalette::WindowText), QColor(255, 0, 0));
    status->clear();
    app->HandleKernelEvent(12345);
    EXPECT_TRUE(status->text().isEmpty());
}

// Has no SetUp, so each test chooses its own skin and Open arguments.
class SkinPreview : public LauncherFixture {};

TEST_F(SkinPreview, WithoutControllerThePhoneButtonStillFollowsTheLoginSwitch)
{
    // Each pass opens a fresh launcher and closes it again, so both Check values are read from
    // scratch.
    for (bool passwordLogin : { true, false }) {
        Open(Node(QStringLiteral("TuForm"), QStringLiteral("MainForm"), {},
                 { Child("TLoginExchange", "LoginMode", { 10, 10, 150, 24 }, { Prop(QStringLiteral("Check"), BoolValue(passwordLogin)) }),
                   Child("TuPhoneBtn", "PhoneCode", { 170, 10, 90, 24 }) }),
            false);
        EXPECT_EQ(Find<TuPhoneBtn>("PhoneCode")->isVisibleTo(main), !passwordLogin) << passwordLogin;
        CloseLauncher();
    }
}

class RememberedAccount : public LauncherFixture {};

TEST_F(RememberedAccount, OpeningPutsItIntoTheAccountBox)
{
    // The account is saved and then cleared from memory, so the text in the box can only come from
    // the stored settings.
    g_sAccount = QStringLiteral(u"玩家一");
    ASSERT_TRUE(TLocalSettings(kLauncherTitle).SaveSettings());
    g_sAccount.clear();
    Open(Node(QStringLiteral("TuForm"), QStringLiteral("MainForm"), {},
        { Child("TuIDEdit", "Account", { 10, 10, 200, 24 }),
          Child("TuPWEdit", "Password", { 10, 40, 200, 24 }, { Prop(QStringLiteral("Text"), TextValueOf(QStringLiteral("stale"))) }) }));
    EXPECT_EQ(app->EditID->text(), QStringLiteral(u"玩家一"));
    // With a remembered account the help text is empty, but the default help text is still kept
    // for later.
    EXPECT_TRUE(app->EditID->HelpText().isEmpty());
    EXPECT_EQ(app->EditID->HelpTextDef(), QStringLiteral(u"用户名/邮箱/手机号"));
    EXPECT_TRUE(app->EditPW->text().isEmpty()); // no session password before the first login
}

// A bare TuForm whose mask should follow its visible controls. (240, 165) lies inside Account at
// (200, 150, 80, 30). After the move to x = 10, (50, 165) is inside instead.
TEST(WindowShape, FollowsItsControlsAndWorkingItOutIsNoChangeOfItsOwn)
{
    TuForm window;
    ReadComponentTree(window, Node(QStringLiteral("TuForm"), QStringLiteral("W"),
        { Prop(QStringLiteral("ClientWidth"), IntValue(300)), Prop(QStringLiteral("ClientHeight"), IntValue(200)),
          Prop(QStringLiteral("Color"), IdentValue(QStringLiteral("clBtnFace"))),
          Prop(QStringLiteral("TransparentColor"), BoolValue(true)),
          Prop(QStringLiteral("TransparentColorValue"), IdentValue(QStringLiteral("clBtnFace"))) },
        { Child("TuLable", "Title", { 10, 10, 200, 30 }, { Prop(QStringLiteral("Caption"), TextValueOf(QStringLiteral(u"标题"))) }),
          Child("TuIDEdit", "Account", { 200, 150, 80, 30 }),
          Child("TuLable", "Hidden", { 10, 60, 100, 20 }, { Prop(QStringLiteral("Visible"), BoolValue(false)) }) }));
    window.show();
    QCoreApplication::processEvents();
    // Drawing the label for its shape hands the hidden one its pending move: that asked for the
    // same work again.
    EXPECT_FALSE(window.ShapeUpdatePending());
    EXPECT_EQ(window.mask(), window.CoveredRegion());
    EXPECT_TRUE(window.mask().contains(QPoint(240, 165)));

    window.findChild<QWidget *>(QStringLiteral("Account"))->move(10, 150);
    // A move marks the shape as pending. The mask only changes once events are processed.
    EXPECT_TRUE(window.ShapeUpdatePending());
    QCoreApplication::processEvents();
    EXPECT_FALSE(window.mask().contains(QPoint(240, 165)));
    EXPECT_TRUE(window.mask().contains(QPoint(50, 165)));
}

// Two properties are skipped: one unknown, and ClientWidth with a text value. One class is
// skipped: the unknown one, together with its child Inside. The sibling after it is still read
// with its bounds.
TEST(SkinReading, UnknownClassesAndPropertiesAreSkipped)
{
    TuForm window;
    const TComponentNode skin = Node(QStringLiteral("TuForm"), QStringLiteral("W"),
        { Prop(QStringLiteral("NoSuchProperty"), IntValue(1)), Prop(QStringLiteral("ClientWidth"), TextValueOf(QStringLiteral("wide"))) },
        { Node(QStringLiteral("TNoSuchControl"), QStringLiteral("Unknown"), {}, { Child("TuLable", "Inside", { 0, 0, 5, 5 }) }),
          Child("TuLable", "After", { 1, 2, 3, 4 }) });
    const TSkinReadCounts counts = ReadComponentTree(window, skin);
    EXPECT_EQ(counts.skippedProperties, 2);
    EXPECT_EQ(counts.skippedClasses, 1);
    EXPECT_EQ(window.findChild<QWidget *>(QStringLiteral("Inside")), nullptr);
    ASSERT_NE(window.findChild<QWidget *>(QStringLiteral("After")), nullptr);
    EXPECT_EQ(window.findChild<QWidget *>(QStringLiteral("After"))->geometry(), QRect(1, 2, 3, 4));
}

// AlphaBlendValue only takes effect while AlphaBlend is true, whatever the order of the two. A
// later AlphaBlend false returns the opacity to 1.0. 128 / 255 is about 0.502, checked within
// 0.005.
TEST(SkinReading, BlendValueCountsOnlyWhileBlendingIsOn)
{
    const TComponentProperty on = Prop(QStringLiteral("AlphaBlend"), BoolValue(true));
    const TComponentProperty off = Prop(QStringLiteral("AlphaBlend"), BoolValue(false));
    const TComponentProperty half = Prop(QStringLiteral("AlphaBlendValue"), IntValue(128));
    struct Case { QList<TComponentProperty> properties; double opacity; };
    const Case cases[] = {
        { { half }, 1.0 },
        { { on, half }, 128 / 255.0 },
        { { half, on }, 128 / 255.0 },
        { { on, half, off }, 1.0 },
    };
    for (const Case &c : cases) {
        TuForm window;
        ReadComponentTree(window, Node(QStringLiteral("TuForm"), QStringLiteral("W"), c.properties));
        // The list size is streamed to tell the cases apart on failure.
        EXPECT_NEAR(window.windowOpacity(), c.opacity, 0.005) << c.properties.size();
    }
}

TEST(SkinReading, AbsurdSizesAreKeptWithinWhatAWindowCanBe)
{
    // A damaged skin's numbers of billions would have the window allocate gigabytes to paint.
    TuForm window;
    // Each out-of-range number is clamped. The width becomes kMaxSkinPixels, the negative Left
    // becomes -kMaxSkinPixels, the Width becomes kMaxSkinPixels, and the font's pixel size becomes
    // kMaxSkinPixels even though the font height was negative.
    ReadComponentTree(window, Node(QStringLiteral("TuForm"), QStringLiteral("W"),
        { Prop(QStringLiteral("ClientWidth"), IntValue(1'668'236'369)), Prop(QStringLiteral("ClientHeight"), IntValue(600)) },
        { Node(QStringLiteral("TuLable"), QStringLiteral("Wide"),
            { Prop(QStringLiteral("Left"), IntValue(-3'000'000'000)), Prop(QStringLiteral("Width"), IntValue(5'000'000'000)),
              Prop(QStringLiteral("Height"), IntValue(20)), Prop(QStringLiteral("Font.Height"), IntValue(-2'000'000'000)) }) }));
    EXPECT_EQ(window.width(), kMaxSkinPixels);
    EXPECT_EQ(window.height(), 600);
    const QWidget *wide = window.findChild<QWidget *>(QStringLiteral("Wide"));
    ASSERT_NE(wide, nullptr);
    EXPECT_EQ(wide->geometry(), QRect(-kMaxSkinPixels, 0, kMaxSkinPixels, 20));
    EXPECT_EQ(wide->font().pixelSize(), kMaxSkinPixels);
    // A successful grab shows the clamped window can still be painted.
    EXPECT_FALSE(window.grab().isNull());
}

TEST(SkinReading, DamagedSkinKeepsWhatWasRead)
{
    // Serialises the full skin, then packs it both whole and cut to half its bytes.
    const TComponentStreamWrite written = WriteComponentStream(SkinWithEveryClass());
    ASSERT_TRUE(written.Ok());
    const QByteArray whole = PackSkinStream(written.bytes);
    TuForm complete;
    ReadSkin(complete, whole);
    TuForm cut;
    ReadSkin(cut, PackSkinStream(written.bytes.left(written.bytes.size() / 2)));
    const int all = int(SkinControlsOf(complete).size());
    const int part = int(SkinControlsOf(cut).size());
    EXPECT_EQ(all, 32);
    // Cutting the stream keeps the controls read before the cut, more than none and fewer than
    // all.
    EXPECT_GT(part, 0);
    EXPECT_LT(part, all);
    TuForm garbage;
    // 1000 bytes of 'x' are not a skin, so no controls are created.
    ReadSkin(garbage, QByteArray(1000, 'x'));
    EXPECT_TRUE(SkinControlsOf(garbage).isEmpty());
}

} // namespace
} // namespace zelto::testing

#include "MainWindowTest.moc"
