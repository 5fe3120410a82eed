/*
 * Implements the skin's picture buttons. Each button keeps up to four state pictures as image
 * files, decodes one when it is first needed, and draws the one ShownPicture picks, centred in the
 * button. State changes that Qt reports through event() repaint the button; when the shown picture
 * changes, the button also asks the window to rebuild its shape from OpaqueShape. Subclasses
 * supply the click: TuImageButton calls the controller by its action, TuURLButton opens its URL,
 * and the check kind toggles its state. Work that may take a while runs through WhileDisabled,
 * which keeps the button disabled until the work returns.
 */
#include "ui/PictureButtons.h"

#include "base/NestedWait.h"
#include "ui/IuApplication.h"
#include "ui/OpaqueRegion.h"

#include <QApplication>
#include <QPainter>
#include <QPointer>
#include <QScopeGuard>
#include <QStyle>

namespace zelto {
namespace {

// Ties a skin property name to the picture it sets.
struct PictureProperty {
    const char *name;
    TButtonPicture which;
};
// The skin property names of the four pictures, matched in this order by SetSkinProperty.
constexpr PictureProperty kPictureProperties[] = {
    { "Picture.Data", TButtonPicture::Normal },
    { "PictureHot.Data", TButtonPicture::Hot },
    { "PictureDown.Data", TButtonPicture::Down },
    { "PictureDisabled.Data", TButtonPicture::Disabled },
};

// Minimizes every visible top-level window, not only the one the button is in.
void MinimizeApplication()
{
    for (QWidget *window : QApplication::topLevelWidgets()) {
        if (window->isVisible())
            window->showMinimized();
    }
}

} // namespace

TPictureButton::TPictureButton(QWidget *parent, const char *className)
    : QAbstractButton(parent)
    , TuControl(*this, className)
{
    // Click is virtual and is called through the lambda, so each subclass's override runs on a
    // click.
    connect(this, &QAbstractButton::clicked, this, [this] { Click(); });
}

void TPictureButton::SetPictureFile(TButtonPicture which, const QByteArray &imageFile)
{
    // The old decoded picture is dropped so that Picture decodes the new file on its next use; an
    // empty file leaves the picture null.
    m_pictures[size_t(which)] = QPixmap();
    m_pictureFiles[size_t(which)] = imageFile;
    AppearanceMayHaveChanged();
}

const QPixmap &TPictureButton::Picture(TButtonPicture which) const
{
    QByteArray &file = m_pictureFiles[size_t(which)];
    // The file is cleared once it is decoded, so each given file is decoded at most once. A file
    // that fails to decode leaves a null picture and is not tried again.
    if (!file.isEmpty()) {
        m_pictures[size_t(which)] = QPixmap::fromImage(DecodePicture(file));
        file.clear();
    }
    return m_pictures[size_t(which)];
}

void TPictureButton::SetEnabledState(bool enabled)
{
    // While its own call runs the button stays disabled; the wanted state is only recorded for the
    // call's end.
    if (m_busy)
        m_enabledAfterCall = enabled;
    else
        setEnabled(enabled);
}

void TPictureButton::WhileDisabled(const std::function<void()> &work)
{
    setEnabled(false);
    m_busy = true;
    // Starts from enabled, so a call during which SetEnabledState is not called ends with the
    // button enabled.
    m_enabledAfterCall = true;
    const QPointer<TPictureButton> self(this); // the call may end with its window
    // The guard runs on return and on a throw. Through the QPointer it does nothing when the
    // button was deleted during the call.
    const auto enableAgain = qScopeGuard([self] {
        if (!self)
            return;
        self->m_busy = false;
        self->setEnabled(self->m_enabledAfterCall);
    });
    work();
}

TButtonPicture TPictureButton::ShownPicture() const
{
    const auto has = [this](TButtonPicture which) { return !Picture(which).isNull(); };
    // A checked button shows its disabled picture, or the normal one if it has none, whatever the
    // mouse or focus does.
    if (Checked())
        return has(TButtonPicture::Disabled) ? TButtonPicture::Disabled : TButtonPicture::Normal;
    // Each later state falls back to the normal picture when its own picture is missing; asking
    // whether a state has a picture decodes that picture.
    if (!isEnabled() && has(TButtonPicture::Disabled))
        return TButtonPicture::Disabled;
    if (isDown() && has(TButtonPicture::Down))
        return TButtonPicture::Down;
    if ((underMouse() || hasFocus()) && has(TButtonPicture::Hot))
        return TButtonPicture::Hot;
    return TButtonPicture::Normal;
}

// The base class accepts all four pictures from the skin.
bool TPictureButton::HasPicture(TButtonPicture) const { return true; }

bool TPictureButton::SetSkinProperty(const QString &name, const TComponentValue &value)
{
    for (const PictureProperty &property : kPictureProperties) {
        // A name this class doesn't allow falls through to TuControl's properties.
        if (name != QLatin1String(property.name) || !HasPicture(property.which))
            continue;
        if (value.kind != TValueKind::Binary)
            return false;
        // Data holding no image gives an empty file and so no picture, yet the property still
        // counts as applied.
        SetPictureFile(property.which, PictureFileFromData(value.bytes));
        return true;
    }
    return TuControl::SetSkinProperty(name, value);
}

QRegion TPictureButton::OpaqueShape() const
{
    const QPixmap &shown = Picture(ShownPicture());
    if (shown.isNull())
        return {};
    // Example: a 100×40 picture in a 120×50 button is placed at (10, 5). A picture larger than the
    // button gets a negative offset and is cut to the button by the intersection below.
    const QRect placed = QStyle::alignedRect(layoutDirection(), Qt::AlignCenter, shown.size(), rect());
    // Without alpha, the whole placed picture is opaque.
    if (!shown.hasAlphaChannel())
        return QRegion(placed) & rect();
    return OpaqueRegion(shown.toImage()).translated(placed.topLeft()) & rect();
}

void TPictureButton::paintEvent(QPaintEvent *)
{
    const QPixmap &shown = Picture(ShownPicture());
    if (shown.isNull())
        return;
    QPainter painter(this);
    painter.drawPixmap(QStyle::alignedRect(layoutDirection(), Qt::AlignCenter, shown.size(), rect()), shown);
}

void TPictureButton::AppearanceMayHaveChanged()
{
    // The button is always repainted. The shape depends only on which picture is shown, so it is
    // rebuilt only when that changes.
    const TButtonPicture shown = ShownPicture();
    update();
    if (shown != m_lastShown) {
        m_lastShown = shown;
        ShapeChanged();
    }
}

bool TPictureButton::event(QEvent *event)
{
    // The base handles the event first, so isDown, underMouse and isEnabled already give the new
    // state when the picture is chosen.
    const bool handled = QAbstractButton::event(event);
    switch (event->type()) {
    case QEvent::Enter: case QEvent::Leave: case QEvent::FocusIn: case QEvent::FocusOut:
    case QEvent::MouseButtonPress: case QEvent::MouseButtonRelease: case QEvent::EnabledChange:
        AppearanceMayHaveChanged();
        break;
    default:
        break;
    }
    return handled;
}

TuImageButton::TuImageButton(QWidget *parent, const char *className, TButtonAction action)
    : TPictureButton(parent, className)
    , m_action(action)
{
    // The player can always end the launcher, also while an update or a request waits.
    if (action == TButtonAction::CloseLauncher)
        KeepLiveDuringWaits(*this);
}

void TuImageButton::Click()
{
    // Without the controller only the close button acts, and it closes its own window.
    if (!g_ClientApp) {
        if (m_action == TButtonAction::CloseLauncher)
            window()->close();
        return;
    }
    switch (m_action) {
    case TButtonAction::None: break;
    case TButtonAction::Minimize: MinimizeApplication(); break;
    // Calls that start work run with the button disabled, so the button can't be clicked into a
    // second call while one is running.
    case TButtonAction::StartGame: WhileDisabled([] { g_ClientApp->StartGame(); }); break;
    case TButtonAction::QQLogin: WhileDisabled([] { g_ClientApp->LoginQueryQQandWXUrl(2); }); break;
    case TButtonAction::WeChatLogin: WhileDisabled([] { g_ClientApp->LoginQueryQQandWXUrl(1); }); break;
    case TButtonAction::Start360: WhileDisabled([] { g_ClientApp->Start360(); }); break;
    case TButtonAction::CloseLauncher: g_ClientApp->CloseLauncher(); break;
    case TButtonAction::ShowSettings: g_ClientApp->ShowSettings(); break;
    case TButtonAction::ShowNewAccount: g_ClientApp->ShowNewAccount(); break;
    case TButtonAction::ShowChangePwd: g_ClientApp->ShowChangePwd(); break;
    case TButtonAction::ShowGetBackPwd: g_ClientApp->ShowGetBackPwd(); break;
    case TButtonAction::OpenRepair: g_ClientApp->OpenRepair(); break;
    case TButtonAction::ShowPhoneReg: g_ClientApp->ShowPhoneReg(); break;
    case TButtonAction::ToggleResolution: g_ClientApp->ToggleResolutionDropDown(); break;
    }
}

TuURLButton::TuURLButton(QWidget *parent)
    : TuImageButton(parent, "TuURLButton", TButtonAction::None)
{
}

bool TuURLButton::SetSkinProperty(const QString &name, const TComponentValue &value)
{
    // A value that isn't text is refused and the old URL is kept.
    if (name == QLatin1String("URL")) {
        const auto text = TextValue(value);
        if (text)
            FURL = *text;
        return text.has_value();
    }
    if (name == QLatin1String("URLKind")) {
        static const QStringList kinds = { QStringLiteral("ukCustom"), QStringLiteral("ukHomePage"),
            QStringLiteral("ukPayPage"), QStringLiteral("ukContactPage") };
        // The list is in TuURLKind's order, so the index is the kind: ukPayPage gives 2. A
        // non-identifier value or an unknown name gives -1 and is refused.
        const qsizetype kind = value.kind == TValueKind::Ident ? kinds.indexOf(value.text) : -1;
        if (kind >= 0)
            FURLKind = TuURLKind(kind);
        return kind >= 0;
    }
    return TuImageButton::SetSkinProperty(name, value);
}

// Only the URL is opened; the inherited action is None and isn't run.
void TuURLButton::Click()
{
    if (g_ClientApp)
        WhileDisabled([this] { g_ClientApp->OpenURL(FURL); });
}

TCheckImageButton::TCheckImageButton(QWidget *parent, const char *className)
    : TPictureButton(parent, className)
{
    // A default size until the skin's geometry properties set one.
    setGeometry(0, 0, 150, 35);
}

void TCheckImageButton::SetCheck(bool check)
{
    m_check = check;
    AppearanceMayHaveChanged();
}

// The check kind takes no hot or down picture from the skin; those names fall through to
// TuControl.
bool TCheckImageButton::HasPicture(TButtonPicture which) const
{
    return which == TButtonPicture::Normal || which == TButtonPicture::Disabled;
}

bool TCheckImageButton::SetSkinProperty(const QString &name, const TComponentValue &value)
{
    if (name == QLatin1String("Check")) {
        const auto flag = BooleanValue(value);
        if (flag)
            SetCheck(*flag);
        return flag.has_value();
    }
    return TPictureButton::SetSkinProperty(name, value);
}

TLoginExchange::TLoginExchange(QWidget *parent)
    : TCheckImageButton(parent, "TLoginExchange")
{
}

void TLoginExchange::Click()
{
    // The state is toggled first, so it changes even when there is no controller.
    SetCheck(!Check());
    if (g_ClientApp)
        g_ClientApp->SetLoginPasswd();
}

} // namespace zelto
