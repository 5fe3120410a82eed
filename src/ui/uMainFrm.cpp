/*
 * Builds the launcher's frameless main window from a skin and hands its controls to the
 * application controller. FormCreate sets the home path, then LoadFromSkinData reads the skin,
 * sends each skin control through BindControl to reset it and pass it to the host, and shows the
 * window; only then is the host opened. Without a host the controls are only reset, and the phone
 * buttons follow the login switch. A shadow window tracks this window's geometry, and moves it
 * requested are recorded in m_movesByShadow so they are not sent back. The first paint after
 * loading emits FirstPainted one event-loop turn later.
 */
#include "ui/uMainFrm.h"

#include "base/ConfigurationReader.h"
#include "base/HomePath.h"
#include "base/Trace.h"
#include "catalog/uServerList.h"
#include "os/Display.h"
#include "ui/SkinBuilder.h"
#include "ui/SkinStream.h"
#include "ui/uCliTypes.h"
#include "ui/uSplashFrm.h"

#include <QFileInfo>
#include <QMouseEvent>
#include <QTimer>

namespace zelto {
namespace {

// Marks images hidden here because the shadow window draws them.
constexpr int kShadowTag = 9999;
// QRgb is 0xAARRGGBB, so this is opaque yellow: the toolkit colour 0x0000FFFF read in BBGGRR order
// has red FF, green FF and blue 00.
constexpr QRgb kGroupColour = 0xFFFFFF00;      // TColor $00FFFF
// Opaque green and red, for servers the host reports as active or inactive.
constexpr QRgb kActiveServerColour = 0xFF00FF00;
constexpr QRgb kInactiveServerColour = 0xFFFF0000;

// The buttons that need a live login gate.
constexpr const char *kGatedButtons[] = {
    "TuStartBtton", "TuRegisterButton", "TuGetBackPassButton", "TuChangePassButton", "TuQQBtton", "TuWeiXinBtton",
};

// Without a controller (a skin preview) the phone-code button still follows the login
// switch, so the picture shows what the player will see.
void PhoneButtonFollowsLoginSwitch(const TMainForm &window)
{
    // If the skin has several login switches, the last one found decides.
    const TLoginExchange *loginSwitch = nullptr;
    QList<QWidget *> phoneButtons;
    for (TuControl *control : SkinControlsOf(window)) {
        if (IsSkinClass(&control->Widget(), QLatin1StringView("TLoginExchange")))
            loginSwitch = static_cast<const TLoginExchange *>(&control->Widget());
        else if (IsSkinClass(&control->Widget(), QLatin1StringView("TuPhoneBtn")))
            phoneButtons.append(&control->Widget());
    }
    if (!loginSwitch)
        return;
    for (QWidget *button : phoneButtons)
        button->setVisible(!loginSwitch->Check());
}

} // namespace

TMainForm::TMainForm(TSplashForm_Login_ZeltoPrime &shadow, IMainFormHost *host)
    : TuForm(&shadow, "TMainForm")
    , m_shadow(shadow)
    , m_host(host)
{
    setWindowFlags(Qt::Window | Qt::FramelessWindowHint);
    setWindowTitle(QStringLiteral("MainForm"));
    resize(867, 461);
    SetTransparentColor(true, Color());
    QFont font(QStringLiteral("Tahoma"));
    font.setPixelSize(11);
    setFont(font);
    SetBackgroundDrag(false);
    CentreOnDesktop(*this);
}

void TMainForm::FormCreate(const SkinReader &readSkin)
{
    // The running executable's folder with a trailing slash: /opt/game/launcher gives /opt/game/.
    SetHomePath(QFileInfo(RunningExecutablePath()).absolutePath() + QLatin1Char('/'));
    LoadFromSkinData(readSkin);
    if (m_host) {
        m_host->SetMainForm(*this);
        m_host->Open();
    }
}

void TMainForm::LoadFromSkinData(const SkinReader &readSkin)
{
    // Sampled on each load; BindControl uses it to decide which images move to the shadow window.
    m_trueColour = os::IsTrueColour(os::Display().ColourDepth());
    // Updates stay off while the skin is read and bound, so a half-built window is never painted.
    setUpdatesEnabled(false);
    try {
        // Centred both before and after reading, because the skin may change the window's size.
        CentreOnDesktop(*this);
        readSkin(*this);
        CentreOnDesktop(*this);
    } catch (...) {
        // What was read so far stays; the launcher goes on with it.
    }
    // The host learns of the form before any Bind call, even when LoadFromSkinData is called
    // without FormCreate.
    if (m_host)
        m_host->SetMainForm(*this);
    for (TuControl *control : SkinControlsOf(*this))
        BindControl(*control);
    // Taken once all is bound, so the phone-code button follows the switch wherever it is.
    if (!m_host)
        PhoneButtonFollowsLoginSwitch(*this);
    else
        m_host->SkinBound();
    // With a colour key the window covers only what its controls draw.
    setAttribute(Qt::WA_TranslucentBackground, ColourKeyed());
    // The shadow window takes its place from the geometry the skin has now set.
    m_shadow.FollowMainForm(geometry());
    setUpdatesEnabled(true);
    // Set before show(), so the paint and move events that follow treat the skin as loaded.
    SkinLoaded = true;
    show();
    repaint();
}

void TMainForm::BindControl(TuControl &control)
{
    QWidget &widget = control.Widget();
    const QLatin1StringView name(control.ClassName());
    IMainFormHost *host = m_host;
    // Gated buttons start disabled; nothing here enables them again.
    for (const char *gated : kGatedButtons) {
        if (name == QLatin1StringView(gated))
            widget.setEnabled(false);
    }
    if (name == QLatin1StringView("TuWebBrowser")) {
        auto &browser = static_cast<TuWebBrowser &>(widget);
        browser.SetSilent(true);
        browser.SetRefuseNewWindows(true);
        if (host)
            host->BindWebBrowser(browser);
    } else if (name == QLatin1StringView("TuURLButton")) {
        const auto &button = static_cast<TuURLButton &>(widget);
        if (host)
            host->BindPage(button.URLKind(), button.URL());
    } else if (name == QLatin1StringView("TuCurProgressBar") || name == QLatin1StringView("TuAllProgressBar")) {
        auto &bar = static_cast<TuProgressBar &>(widget);
        // Position, minimum and maximum all start at zero, so the bar shows empty until the host
        // sets a range.
        bar.SetPosition(0);
        bar.SetMin(0);
        bar.SetMax(0);
        if (host) {
            if (name == QLatin1StringView("TuCurProgressBar"))
                host->BindCurProgressBar(bar);
            else
                host->BindAllProgressBar(bar);
        }
    } else if (name == QLatin1StringView("TuInfLable")) {
        auto &label = static_cast<TuInfLable &>(widget);
        label.clear();
        if (host)
            host->BindInfoLabel(label);
    } else if (name == QLatin1StringView("TuTreeView")) {
        BindTree(static_cast<TuTreeView &>(widget));
    } else if (name == QLatin1StringView("TuServerCombobox")) {
        auto &box = static_cast<TuServerCombobox &>(widget);
        box.clear();
        if (host)
            host->BindServerCombobox(box);
    } else if (name == QLatin1StringView("TuResolutionCombobox")) {
        auto &box = static_cast<TuResolutionCombobox &>(widget);
        box.update();
        box.clear();
        if (host)
            host->BindResolutionCombobox(box);
    } else if (name == QLatin1StringView("TuIDEdit")) {
        Trace(QStringLiteral(u"绑定账号输入框事件"));
        BindEdit(static_cast<TuEdit &>(widget), false);
        if (host)
            host->BindAccountEdit(static_cast<TuEdit &>(widget));
    } else if (name == QLatin1StringView("TuPWEdit")) {
        Trace(QStringLiteral(u"绑定密码输入框事件"));
        BindEdit(static_cast<TuEdit &>(widget), true);
        if (host)
            host->BindPasswordEdit(static_cast<TuEdit &>(widget));
    } else if (name == QLatin1StringView("TuImage")) {
        // An image moves to the shadow window only when it is visible, the window is colour-keyed
        // and the display shows true colour; otherwise this window paints it.
        if (m_trueColour && TransparentColor() && widget.isVisibleTo(this)) {
            widget.hide();
            control.SetTag(kShadowTag); // the shadow window draws it, with its alpha
        }
    } else if (name == QLatin1StringView("TuPhoneBtn")) {
        auto &button = static_cast<TuPhoneBtn &>(widget);
        button.SetHint(button.text()); // the caption a countdown restores
        if (host)
            host->BindPhoneButton(button);
    } else if (name == QLatin1StringView("TLoginExchange")) {
        if (host)
            host->BindLoginExchange(static_cast<TLoginExchange &>(widget));
    }
}

void TMainForm::BindTree(TuTreeView &tree)
{
    tree.clear();
    IMainFormHost *host = m_host;
    // Top-level nodes are headings and are drawn yellow. A child node is green or red by its
    // server's Active flag. A child with no server, or any child when there is no host, keeps the
    // tree's own colour.
    tree.SetNodeColour([host](const QTreeWidgetItem &node) -> std::optional<QColor> {
        if (!node.parent())
            return QColor::fromRgb(kGroupColour);
        if (const TServerItem *server = host ? host->ServerOfNode(node) : nullptr)
            return QColor::fromRgb(server->Active ? kActiveServerColour : kInactiveServerColour);
        return std::nullopt;
    });
    if (host)
        host->BindServerTree(tree);
}

void TMainForm::BindEdit(TuEdit &edit, bool keepsTextOnEntry)
{
    // The password edit only drops its help text. The account edit also empties its text, but only
    // while help text is showing, so a typed account survives re-entry.
    connect(&edit, &TuEdit::Entered, this, [&edit, keepsTextOnEntry] {
        if (keepsTextOnEntry) {
            edit.SetHelpText(QString());
        } else if (!edit.HelpText().isEmpty()) {
            edit.SetHelpText(QString());
            edit.clear();
        }
    });
    // An edit left empty gets its default help text back.
    connect(&edit, &TuEdit::Left, this, [&edit] {
        if (edit.text().isEmpty())
            edit.SetHelpText(edit.HelpTextDef());
    });
}

void TMainForm::MoveForShadow(QPoint position)
{
    // The move is recorded before it is made, so moveEvent recognises it as the shadow's and does
    // not send it back.
    m_movesByShadow.Expect(position);
    move(position);
}

void TMainForm::mousePressEvent(QMouseEvent *event) { event->accept(); }

void TMainForm::paintEvent(QPaintEvent *event)
{
    TuForm::paintEvent(event);
    // m_painted limits this to the first paint after the skin loads.
    if (SkinLoaded && !m_painted) {
        m_painted = true;
        // The controls and then the shadow window paint after this form, in the same round:
        // the window is on the screen once that round has ended.
        QTimer::singleShot(0, this, [this] {
            Trace(QStringLiteral(u"主窗口已绘制")); // the start-up benchmark waits for this line
            emit FirstPainted();
        });
    }
}

void TMainForm::moveEvent(QMoveEvent *event)
{
    TuForm::moveEvent(event);
    // A move that MoveForShadow announced is consumed here; any other move, such as a drag, makes
    // the shadow follow.
    if (SkinLoaded && !m_movesByShadow.Consume(event->pos()))
        m_shadow.FollowMainForm(geometry());
}

void ReadSkin(TuCustomForm &window, const QByteArray &stream) { ReadSkin(window, DecodeSkinStream(stream)); }

void ReadSkin(TuCustomForm &window, const TComponentStreamRead &read)
{
    // An interrupted read is traced with its error and byte offset, and what was read is still
    // applied.
    if (!read.Complete())
        Trace(QStringLiteral(u"皮肤读取中断 %1 (偏移 %2)").arg(read.error, QString::number(read.errorOffset)));
    ReadComponentTree(window, read.root);
}

} // namespace zelto
