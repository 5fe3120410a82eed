/*
 * Checks the skin control set through the registry that creates controls by class name. It checks
 * which classes exist, which picture a button shows in each state and which controller operation
 * each button calls on g_ClientApp. It also checks how edits, images, the resolution box and
 * progress bars read their skin properties and paint. Controls come from Create as children of a
 * local parent widget, and clicks are recorded by a controller installed through the global
 * g_ClientApp, which the fixture clears afterwards. Free helpers that turn skin data into pictures
 * and colours are checked directly.
 */
#include "support/SkinTree.h"
#include "ui/uCliTypes.h"

#include <QApplication>
#include <QBuffer>
#include <QKeyEvent>
#include <QPainter>

#include <gtest/gtest.h>

#include <memory>

namespace zelto {
namespace {

using testing::BinaryValue;
using testing::PngOf;

// A one-colour 40x20 PNG, so the picture a button shows can be told apart by its colour.
QByteArray Solid(const QColor &colour) { return PngOf(colour, QSize(40, 20)); }

// Registers the classes first, since creation by name finds only registered ones, and hands back
// the control cast to T. The result is null when the name is unknown or the control is not a T.
// Callers declare the parent before the pointer, so the pointer is destroyed first.
template <typename T>
std::unique_ptr<T> Create(const char *className, QWidget &parent)
{
    RegisterSkinClasses();
    return std::unique_ptr<T>(dynamic_cast<T *>(CreateSkinControl(QString::fromLatin1(className), &parent)));
}

TEST(ControlRegistry, RegistersTheTwentyNineClassesInOrder)
{
    // The whole list is compared, so both the set of names and their registration order are fixed
    // by it.
    RegisterSkinClasses();
    const QStringList expected = {
        "TuImageButton", "TuURLButton", "TuStartBtton", "TuMinimizeButton", "TuCloseButton",
        "TuConfigButton", "TuRegisterButton", "TuChangePassButton", "TuGetBackPassButton",
        "TuWebBrowser", "TuCurProgressBar", "TuAllProgressBar", "TuLable", "TuInfLable", "TuImage",
        "TuTreeView", "TuServerCombobox", "TuResolutionCombobox", "TuResolutionButton",
        "TuRepairButton", "TuForm", "TuIDEdit", "TuPWEdit", "TuPhoneBtn", "TuPhoneRepairButton",
        "TLoginExchange", "TuQQBtton", "TuWeiXinBtton", "Tu360Btton",
    };
    EXPECT_EQ(RegisteredSkinClasses(), expected);
    QWidget parent;
    for (const QString &name : expected) {
        // Every registered name must create a control whose widget reports that same class name
        // back.
        std::unique_ptr<TuControl> control(CreateSkinControl(name, &parent));
        ASSERT_NE(control, nullptr) << name.toStdString();
        EXPECT_EQ(SkinClassName(&control->Widget()), name);
    }
    // Base classes stay out of the registry, and asking for them by name gives null.
    for (const char *base : { "TuEdit", "TCheckImageButton", "TuCustomForm", "TButton" })
        EXPECT_EQ(CreateSkinControl(QString::fromLatin1(base), &parent), nullptr) << base;
}

// One row of the picture rule: the button class, its check, enabled, down and hovered state, which
// optional pictures the skin supplies (Normal is always set), and the picture expected.
struct PictureCase {
    const char *what;
    bool checkButton;
    bool checked;
    bool enabled;
    bool down;
    bool hot;
    bool withHot;
    bool withDown;
    bool withDisabled;
    TButtonPicture expected;
};

class PictureRule : public ::testing::TestWithParam<PictureCase> {};

TEST_P(PictureRule, ChoosesThePictureTheSkinsRelyOn)
{
    const PictureCase &c = GetParam();
    QWidget parent;
    // Two-state rows use TLoginExchange, and the rest use the plain TuImageButton.
    std::unique_ptr<TPictureButton> button = c.checkButton
        ? std::unique_ptr<TPictureButton>(Create<TLoginExchange>("TLoginExchange", parent))
        : std::unique_ptr<TPictureButton>(Create<TuImageButton>("TuImageButton", parent));
    // Each slot gets its own colour, so the returned picture can be checked by its top-left pixel.
    button->SetPictureFile(TButtonPicture::Normal, Solid(Qt::red));
    if (c.withHot)
        button->SetPictureFile(TButtonPicture::Hot, Solid(Qt::green));
    if (c.withDown)
        button->SetPictureFile(TButtonPicture::Down, Solid(Qt::blue));
    if (c.withDisabled)
        button->SetPictureFile(TButtonPicture::Disabled, Solid(Qt::gray));
    // Only a TCheckImageButton takes a check state; for other buttons the checked column has no
    // effect.
    if (auto *check = dynamic_cast<TCheckImageButton *>(button.get()))
        check->SetCheck(c.checked);
    button->setEnabled(c.enabled);
    button->setDown(c.down);
    // Hover is set through the attribute the button reads, without moving a pointer.
    button->setAttribute(Qt::WA_UnderMouse, c.hot);
    EXPECT_EQ(button->ShownPicture(), c.expected) << c.what;
    // The colour map mirrors the one used when setting pictures: red Normal, green Hot, blue Down,
    // grey Disabled.
    EXPECT_EQ(button->Picture(c.expected).toImage().pixelColor(0, 0), QColor(c.expected == TButtonPicture::Normal ? Qt::red
            : c.expected == TButtonPicture::Hot ? Qt::green : c.expected == TButtonPicture::Down ? Qt::blue : Qt::gray))
        << c.what;
}

// Read together, the rows give the order: disabled shows Disabled, else down shows Down, else
// hover shows Hot, each falling back when its picture is missing. For example, down and hovered
// without a Down picture gives Hot. A checked two-state button shows its Disabled picture while
// enabled, or Normal when it has none.
INSTANTIATE_TEST_SUITE_P(Buttons, PictureRule, ::testing::Values(
    PictureCase { "idle", false, false, true, false, false, true, true, true, TButtonPicture::Normal },
    PictureCase { "hot", false, false, true, false, true, true, true, true, TButtonPicture::Hot },
    PictureCase { "hot without hot picture", false, false, true, false, true, false, true, true, TButtonPicture::Normal },
    PictureCase { "down beats hot", false, false, true, true, true, true, true, true, TButtonPicture::Down },
    PictureCase { "down without down picture", false, false, true, true, true, true, false, true, TButtonPicture::Hot },
    PictureCase { "disabled", false, false, false, false, true, true, true, true, TButtonPicture::Disabled },
    PictureCase { "disabled without picture", false, false, false, false, false, true, true, false, TButtonPicture::Normal },
    PictureCase { "checked", true, true, true, false, true, true, true, true, TButtonPicture::Disabled },
    PictureCase { "checked without disabled picture", true, true, true, false, true, true, true, false, TButtonPicture::Normal },
    PictureCase { "unchecked two-state", true, false, true, false, false, true, true, true, TButtonPicture::Normal }));

// Records the controller operations the controls call, and whether the clicked button was
// disabled during the call.
class RecordingApplication final : public IuApplication {
public:
    void StartGame() override { Record(QStringLiteral("StartGame")); }
    void CloseLauncher() override { Record(QStringLiteral("CloseLauncher")); }
    void ShowNewAccount() override { Record(QStringLiteral("ShowNewAccount")); }
    void ShowChangePwd() override { Record(QStringLiteral("ShowChangePwd")); }
    void ShowGetBackPwd() override { Record(QStringLiteral("ShowGetBackPwd")); }
    void OpenURL(const QString &address) override { Record(QStringLiteral("OpenURL ") + address); }
    void ShowSettings() override { Record(QStringLiteral("ShowSettings")); }
    void OpenRepair() override { Record(QStringLiteral("OpenRepair")); }
    void ToggleResolutionDropDown() override { Record(QStringLiteral("ToggleResolutionDropDown")); }
    void ShowPhoneReg() override { Record(QStringLiteral("ShowPhoneReg")); }
    void SetLoginPasswd() override { Record(QStringLiteral("SetLoginPasswd")); }
    // The kind is recorded as its number, so the expected strings fix which value each login
    // button passes.
    void LoginQueryQQandWXUrl(int kind) override { Record(QStringLiteral("LoginQueryQQandWXUrl %1").arg(kind)); }
    void Start360() override { Record(QStringLiteral("Start360")); }

    // Set by the fixture to the button being clicked; while it is null, calls are recorded without
    // a state mark.
    QWidget *button = nullptr;
    // Calls in the order made, cleared before each click.
    QStringList calls;

private:
    void Record(const QString &call)
    {
        // The state is read at call time, so the mark tells whether the button was disabled while
        // the controller ran, not afterwards.
        calls << (button && !button->isEnabled() ? call + QStringLiteral(" (disabled)") : call);
    }
};

// Clicks real buttons inside a shown window, so minimize and close have a visible window to act
// on.
class ButtonClick : public ::testing::Test {
protected:
    ButtonClick() { window.show(); }
    // Clears the global controller, which points at this fixture's recorder, so no later test
    // calls into a destroyed object.
    ~ButtonClick() override { g_ClientApp = nullptr; }

    // Clicks a new button of the class; what the controller was asked to do.
    QStringList Click(const char *className)
    {
        auto button = Create<TPictureButton>(className, window);
        // Every button is given the URL, and only TuURLButton's expected call includes it.
        button->SetSkinProperty(QStringLiteral("URL"), testing::TextValueOf(QStringLiteral("http://link.example/")));
        application.button = button.get();
        application.calls.clear();
        // click() emits the click synchronously, so the calls are complete when it returns.
        button->click();
        // Any disabling done for the call must be undone by the time click returns.
        EXPECT_TRUE(button->isEnabled()) << className;
        return application.calls;
    }

    QWidget window;
    RecordingApplication application;
};

TEST_F(ButtonClick, EachClassCallsItsOperation)
{
    // Installed in the test rather than the fixture, so other tests run with no controller.
    g_ClientApp = &application;
    struct Case { const char *className; const char *call; };
    // Start, URL and the three login-service buttons are disabled during their call; the dialog
    // and utility buttons are not. QQ passes 2 and WeiXin passes 1.
    const Case cases[] = {
        { "TuStartBtton", "StartGame (disabled)" },
        { "TuURLButton", "OpenURL http://link.example/ (disabled)" },
        { "TuQQBtton", "LoginQueryQQandWXUrl 2 (disabled)" },
        { "TuWeiXinBtton", "LoginQueryQQandWXUrl 1 (disabled)" },
        { "Tu360Btton", "Start360 (disabled)" },
        { "TuCloseButton", "CloseLauncher" },
        { "TuConfigButton", "ShowSettings" },
        { "TuRegisterButton", "ShowNewAccount" },
        { "TuChangePassButton", "ShowChangePwd" },
        { "TuGetBackPassButton", "ShowGetBackPwd" },
        { "TuRepairButton", "OpenRepair" },
        { "TuPhoneRepairButton", "ShowPhoneReg" },
        { "TuResolutionButton", "ToggleResolutionDropDown" },
        { "TLoginExchange", "SetLoginPasswd" },
    };
    for (const Case &c : cases)
        EXPECT_EQ(Click(c.className), QStringList({ QString::fromLatin1(c.call) })) << c.className;
    // These two call no controller operation; the minimize button minimizes the window that owns
    // it instead.
    EXPECT_TRUE(Click("TuImageButton").isEmpty());
    EXPECT_TRUE(Click("TuMinimizeButton").isEmpty());
    EXPECT_TRUE(window.isMinimized());
}

TEST_F(ButtonClick, WithoutControllerOnlyTheCloseButtonActs)
{
    // No controller is installed here, so none of these record anything, and minimize leaves the
    // window as it is.
    for (const char *className : { "TuStartBtton", "TuURLButton", "TuConfigButton", "TuMinimizeButton", "TLoginExchange" })
        EXPECT_TRUE(Click(className).isEmpty()) << className;
    EXPECT_FALSE(window.isMinimized());
    EXPECT_TRUE(window.isVisible());
    // Only the close button acts without a controller, by closing its window.
    Click("TuCloseButton");
    EXPECT_FALSE(window.isVisible()); // it closes the window that owns it
}

TEST(PictureButton, PaintsTheChosenPictureAndReadsItFromTheSkin)
{
    QWidget parent;
    auto button = Create<TuImageButton>("TuImageButton", parent);
    button->resize(40, 20);
    // Picture.Data fills the Normal slot and PictureHot.Data the Hot one. The centre pixel of a
    // grab shows which is painted: red when idle, then green once marked as hovered.
    EXPECT_TRUE(button->SetSkinProperty(QStringLiteral("Picture.Data"), BinaryValue(PngOf(Qt::red, { 40, 20 }))));
    EXPECT_TRUE(button->SetSkinProperty(QStringLiteral("PictureHot.Data"), BinaryValue(PngOf(Qt::green, { 40, 20 }))));
    EXPECT_EQ(button->grab().toImage().pixelColor(20, 10), QColor(Qt::red));
    button->setAttribute(Qt::WA_UnderMouse, true);
    EXPECT_EQ(button->grab().toImage().pixelColor(20, 10), QColor(Qt::green));
}

TEST(PictureButton, TwoStateButtonTakesOnlyItsTwoPictures)
{
    QWidget parent;
    auto exchange = Create<TLoginExchange>("TLoginExchange", parent);
    // A new two-state button starts at the origin, 150 by 35.
    EXPECT_EQ(exchange->geometry(), QRect(0, 0, 150, 35));
    EXPECT_TRUE(exchange->SetSkinProperty(QStringLiteral("PictureDisabled.Data"), BinaryValue(PngOf(Qt::gray, { 4, 4 }))));
    // It accepts PictureDisabled, the picture it shows when checked, but SetSkinProperty returns
    // false for PictureHot.
    EXPECT_FALSE(exchange->SetSkinProperty(QStringLiteral("PictureHot.Data"), BinaryValue(PngOf(Qt::gray, { 4, 4 }))));
}

// A picture property holds the file itself, or the toolkit's form: a graphic kind name, maybe
// a 32-bit length, then the file. PNG files are taken by their signature, others by asking
// Qt's image handlers; either way the file found decodes to its picture.
TEST(PictureButton, ReadsTheToolkitsPictureFormToo)
{
    QImage red(4, 4, QImage::Format_ARGB32);
    red.fill(Qt::red);
    for (const char *format : { "PNG", "BMP" }) {
        SCOPED_TRACE(format);
        QByteArray file;
        QBuffer buffer(&file);
        ASSERT_TRUE(buffer.open(QIODevice::WriteOnly) && red.save(&buffer, format));
        // The length field is written in the machine's byte order and counts only the file bytes
        // after it.
        const qint32 length = qint32(file.size());
        // The kind name is a length byte followed by that many characters: 7, then TBitmap, 8
        // bytes in all.
        const QByteArray named = QByteArray("\x07TBitmap", 8);
        // All three wrappings must give back the bare file unchanged.
        for (const QByteArray &data : { file, named + file,
                 named + QByteArray(reinterpret_cast<const char *>(&length), 4) + file }) {
            EXPECT_EQ(PictureFileFromData(data), file);
        }
        const QImage decoded = DecodePicture(file);
        EXPECT_EQ(decoded.pixelColor(1, 1), QColor(Qt::red));
        // With alpha it comes as painting takes it, not converted at every draw.
        if (decoded.hasAlphaChannel()) {
            EXPECT_EQ(decoded.format(), QImage::Format_ARGB32_Premultiplied);
        }
    }
    // Data in none of the forms yields an empty file.
    EXPECT_TRUE(PictureFileFromData("garbage").isEmpty());
    // A PNG signature with a truncated body decodes to a null image.
    EXPECT_TRUE(DecodePicture("\x89PNG\r\n\x1a\n cut short").isNull());
}

TEST(Edit, FirstHelpTextBecomesTheDefault)
{
    QWidget parent;
    auto edit = Create<TuIDEdit>("TuIDEdit", parent);
    // The ID edit's built-in help text is its default. Setting another changes what is shown,
    // while HelpTextDef keeps the first.
    EXPECT_EQ(edit->HelpText(), QStringLiteral(u"用户名/邮箱/手机号"));
    edit->SetHelpText(QStringLiteral("other"));
    EXPECT_EQ(edit->HelpText(), QStringLiteral("other"));
    EXPECT_EQ(edit->HelpTextDef(), QStringLiteral(u"用户名/邮箱/手机号"));
    auto password = Create<TuPWEdit>("TuPWEdit", parent);
    EXPECT_EQ(password->HelpText(), QStringLiteral(u"请输入密码"));
    // The password edit's help text defaults to light grey in the 宋体 family.
    EXPECT_EQ(password->HelpTextFont().color, QColor(0xC0, 0xC0, 0xC0));
    EXPECT_EQ(password->HelpTextFont().font.family(), QStringLiteral(u"宋体"));
}

TEST(Edit, DrawsTheHelpTextOnlyWhenEmptyAndUnfocused)
{
    QWidget parent;
    auto edit = Create<TuIDEdit>("TuIDEdit", parent);
    edit->resize(160, 24);
    // The help text colour is switched to red so its pixels can be counted apart from the frame
    // and background.
    SkinFont red = edit->HelpTextFont();
    red.color = Qt::red;
    edit->SetHelpTextFont(red);
    const auto redPixels = [&edit] {
        const QImage image = edit->grab().toImage();
        int count = 0;
        int leftmost = image.width();
        for (int y = 0; y < image.height(); ++y) {
            for (int x = 0; x < image.width(); ++x) {
                const QColor c = image.pixelColor(x, y);
                // Loose thresholds also count the anti-aliased edges of the red glyphs.
                if (c.red() > 200 && c.green() < 120 && c.blue() < 120) {
                    ++count;
                    leftmost = std::min(leftmost, x);
                }
            }
        }
        return std::pair(count, leftmost);
    };
    const auto [shown, left] = redPixels();
    EXPECT_GT(shown, 10);
    // A leftmost red pixel between 5 and 8 fixes the help text's left inset.
    EXPECT_GE(left, 5);
    EXPECT_LE(left, 8);
    // Once the edit holds text, the help text is not drawn at all.
    edit->setText(QStringLiteral("player"));
    EXPECT_EQ(redPixels().first, 0);
}

TEST(Edit, FormattingRectangleCentresTheText)
{
    struct Case { int height; int characterHeight; bool border3D; int top; };
    // Height 20 with 12-pixel characters and a 3D border gives top 0. Height 30 gives 5 with the
    // border and 6 without, so the flat frame puts the text one pixel lower.
    for (const Case &c : { Case { 20, 12, true, 0 }, Case { 30, 12, true, 5 }, Case { 30, 12, false, 6 } })
        EXPECT_EQ(TuEdit::FormattingTop(c.height, c.characterHeight, c.border3D), c.top) << c.height;
}

TEST(Edit, SwallowsEnterAndMasksPasswords)
{
    QWidget parent;
    auto password = Create<TuPWEdit>("TuPWEdit", parent);
    password->setText(QStringLiteral("ab"));
    // A Return key press carrying the carriage-return text, as the keyboard delivers it.
    QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r"));
    QApplication::sendEvent(password.get(), &enter);
    // Accepted with the text unchanged means the key stops at the edit instead of going on to its
    // parent.
    EXPECT_TRUE(enter.isAccepted());
    EXPECT_EQ(password->text(), QStringLiteral("ab"));
    EXPECT_EQ(password->echoMode(), QLineEdit::Password);
    // The mask character comes from the style hint, which must report an asterisk for this edit.
    EXPECT_EQ(password->style()->styleHint(QStyle::SH_LineEdit_PasswordCharacter, nullptr, password.get()), '*');
}

// A 1x1 GIF of the given frames, each a palette index (0 black, 1 white) shown 0.1 s.
QByteArray GifOf(std::initializer_list<char> frames)
{
    QByteArray gif("GIF89a\x01\x00\x01\x00\x80\x00\x00" "\x00\x00\x00\xff\xff\xff", 19);
    // Frames are appended in the order given, each with its own delay block.
    for (char index : frames) {
        gif += QByteArray("\x21\xf9\x04\x00\x0a\x00\x00\x00", 8);       // frame delay
        gif += QByteArray("\x2c\x00\x00\x00\x00\x01\x00\x01\x00\x00", 10); // 1x1 at 0,0
        // LZW, code size 2: clear, the pixel, end.
        gif += QByteArray("\x02\x02", 2) + char(0x44 | (index << 3)) + QByteArray("\x01\x00", 2);
    }
    // The trailer byte ends the file after the last frame.
    return gif + ';';
}

TEST(Image, AnimatedGifStartsAnimatingOnceLoaded)
{
    QWidget parent;
    auto image = Create<TuImage>("TuImage", parent);
    struct Case { const char *what; QByteArray file; bool animated; };
    for (const Case &c : { Case { "two frames", GifOf({ 0, 1 }), true }, Case { "one frame", GifOf({ 1 }), false },
             Case { "png", PngOf(Qt::red, { 2, 2 }), false } }) {
        // The same control is reloaded each time; each load replaces the picture and resets
        // whether it animates.
        image->LoadPicture(c.file);
        EXPECT_FALSE(image->Image().isNull()) << c.what;
        // Only the file with more than one frame animates.
        EXPECT_EQ(image->Animated(), c.animated) << c.what;
    }
}

// The picture is decoded on a worker thread: what the skin sets right after it still applies
// to it, and a picture loaded again replaces the one still being decoded.
TEST(Image, PropertiesSetWhileThePictureIsDecodedApplyToIt)
{
    QWidget parent;
    auto image = Create<TuImage>("TuImage", parent);
    // A 1-by-1 start shows that AutoSize, not the initial size, gives the final 40 by 30.
    image->resize(1, 1);
    QImage keyed(40, 30, QImage::Format_RGB32);
    keyed.fill(Qt::green);
    keyed.setPixelColor(0, 29, Qt::blue); // the colour key: the bottom-left pixel
    keyed.setPixelColor(5, 5, Qt::blue);
    // The small red picture is replaced by the next load, so the checks below see only the keyed
    // one.
    image->LoadPicture(PngOf(Qt::red, { 3, 3 }));
    image->LoadPicture(PngOf(keyed));
    // Set right after loading, possibly before decoding finished; the control must still apply
    // them to the decoded picture.
    ASSERT_TRUE(image->SetSkinProperty(QStringLiteral("Transparent"), testing::BoolValue(true)));
    ASSERT_TRUE(image->SetSkinProperty(QStringLiteral("AutoSize"), testing::BoolValue(true)));
    EXPECT_EQ(image->size(), QSize(40, 30));
    const QImage shown = image->Image();
    // Pixel (5,5) has the key colour and turns transparent, while (6,5) keeps its green.
    EXPECT_EQ(shown.pixelColor(5, 5).alpha(), 0);
    EXPECT_EQ(shown.pixelColor(6, 5), QColor(Qt::green));
    // OriginalImage keeps the picture as loaded, blue at (5,5).
    EXPECT_EQ(image->OriginalImage().pixelColor(5, 5), QColor(Qt::blue));
}

TEST(ResolutionCombobox, DrawsFlatFrameAndButtonPictureWithoutThreeDBorder)
{
    QWidget parent;
    auto box = Create<TuResolutionCombobox>("TuResolutionCombobox", parent);
    box->resize(120, 24);
    ASSERT_TRUE(box->SetSkinProperty(QStringLiteral("ButtonPicture.Data"), BinaryValue(PngOf(Qt::red, { 8, 8 }))));
    // The button picture sits in a 17-pixel column at the right of a 120 by 24 box, one pixel in
    // from top, bottom and right: 102 + 17 = 119 and 1 + 22 = 23.
    EXPECT_EQ(box->ButtonPictureRect(), QRect(102, 1, 17, 22));
    ASSERT_TRUE(box->SetSkinProperty(QStringLiteral("Ctl3D"), testing::BoolValue(false)));
    const QImage flat = box->grab().toImage();
    // With Ctl3D off, the left edge is drawn in the frame colour and the red button picture shows
    // at x 110, inside its rectangle.
    EXPECT_EQ(flat.pixelColor(0, 12), QColor::fromRgb(TuResolutionCombobox::kFrameColour));
    EXPECT_EQ(flat.pixelColor(110, 12), QColor(Qt::red));
    ASSERT_TRUE(box->SetSkinProperty(QStringLiteral("Ctl3D"), testing::BoolValue(true)));
    // With Ctl3D on, the red picture is not painted at that spot.
    EXPECT_NE(box->grab().toImage().pixelColor(110, 12), QColor(Qt::red));
}

TEST(ProgressBar, FillsItsShareInTheSkinsColours)
{
    QWidget parent;
    auto bar = Create<TuProgressBar>("TuCurProgressBar", parent);
    bar->resize(102, 10);
    ASSERT_TRUE(bar->SetSkinProperty(QStringLiteral("BackgroundColor"), testing::IntValue(0x000000)));
    // The background is black and the fill is clLime, which reads as pure green.
    ASSERT_TRUE(bar->SetSkinProperty(QStringLiteral("Colors.Color"), testing::IdentValue(QStringLiteral("clLime"))));
    bar->SetMax(4);
    bar->SetPosition(1);
    // Position 1 of a maximum of 4 on a 102-pixel bar fills 25 pixels, so x 10 is filled and x 60
    // is background.
    EXPECT_EQ(bar->FilledWidth(), 25);
    const QImage image = bar->grab().toImage();
    EXPECT_EQ(image.pixelColor(10, 5), QColor(Qt::green));
    EXPECT_EQ(image.pixelColor(60, 5), QColor(Qt::black));
    bar->SetMax(0); // as bound: nothing to show, nothing divided by zero
    EXPECT_EQ(bar->FilledWidth(), 0);
}

TEST(SkinValues, ReadsTheToolkitsColours)
{
    // The toolkit stores colours as 0x00BBGGRR, so 0x0000FF is red and 0x7F9DB9 gives red B9,
    // green 9D and blue 7F.
    EXPECT_EQ(ColorFromTColor(0x0000FF), QColor(255, 0, 0));
    EXPECT_EQ(ColorFromTColor(0x7F9DB9 & 0xFFFFFF), QColor(0xB9, 0x9D, 0x7F));
    // Named system colours resolve to fixed values; clBtnFace is F0F0F0 here.
    EXPECT_EQ(*ColorValue(testing::IdentValue(QStringLiteral("clBtnFace"))), QColor(0xF0, 0xF0, 0xF0));
    EXPECT_EQ(*ColorValue(testing::IdentValue(QStringLiteral("clYellow"))), QColor(255, 255, 0));
    // An unknown name gives no value rather than a default colour.
    EXPECT_FALSE(ColorValue(testing::IdentValue(QStringLiteral("clNoSuchColour"))).has_value());
}

} // namespace
} // namespace zelto
