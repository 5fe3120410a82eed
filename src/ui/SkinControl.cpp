/*
 * Gives every skin control the handling its widget shares with all others: the common skin
 * properties (font, geometry, visibility, tag, hint, cursor, colour and caption), the opaque shape
 * the window's outline is built from, and the search for skin controls in a window. TuControl
 * holds a reference to the widget it is mixed into and acts on it. Classes override
 * SetSkinProperty for their own names and fall back to this one. WindowDragger lets a press on a
 * widget move its top-level window.
 */
#include "ui/SkinControl.h"

#include "ui/Forms.h"

#include <QMouseEvent>
#include <QWindow>

namespace zelto {

TuControl::TuControl(QWidget &self, const char *className)
    : m_self(self)
    , m_className(className)
{
}

// By default the whole widget covers what is behind it; picture controls narrow this.
QRegion TuControl::OpaqueShape() const { return QRegion(m_self.rect()); }

// Only a window of class TuCustomForm rebuilds its shape; for a control in any other window this
// does nothing.
void TuControl::ShapeChanged() const
{
    if (auto *form = dynamic_cast<TuCustomForm *>(m_self.window()))
        form->ScheduleShapeUpdate();
}

// The hint is kept while ShowHint is off, so turning ShowHint on later shows it; Hint and ShowHint
// may come in either order.
void TuControl::SetHint(const QString &hint)
{
    m_hint = hint;
    m_self.setToolTip(m_showHint ? hint : QString());
}

bool TuControl::SetGeometryProperty(const QString &name, const TComponentValue &value)
{
    // The number is read before the name is matched, so any non-integer value returns false and
    // leaves the name to SetSkinProperty's later tests.
    const auto number = PixelValue(value);
    if (!number)
        return false;
    // Left and Top move the widget without resizing it; a negative Width or Height becomes 0.
    QRect geometry = m_self.geometry();
    const int n = *number;
    if (name == QLatin1String("Left"))
        geometry.moveLeft(n);
    else if (name == QLatin1String("Top"))
        geometry.moveTop(n);
    else if (name == QLatin1String("Width"))
        geometry.setWidth(qMax(0, n));
    else if (name == QLatin1String("Height"))
        geometry.setHeight(qMax(0, n));
    else
        return false;
    m_self.setGeometry(geometry);
    return true;
}

bool TuControl::SetSkinProperty(const QString &name, const TComponentValue &value)
{
    if (name.startsWith(QLatin1String("Font."))) {
        // The widget's font is taken once, at the first Font.* property, so each later
        // sub-property changes the font built so far.
        if (!m_fontTaken) {
            m_font.font = m_self.font();
            m_fontTaken = true;
        }
        // mid(5) drops the "Font." prefix: "Font.Size" is handed on as "Size".
        if (!ApplyFontProperty(m_font, name.mid(5), value))
            return false;
        // The whole font and its colour are applied again after each sub-property.
        ApplySkinFont(m_font);
        return true;
    }
    if (SetGeometryProperty(name, value))
        return true;
    if (name == QLatin1String("Visible") || name == QLatin1String("Enabled")) {
        const auto flag = BooleanValue(value);
        if (!flag)
            return false;
        if (name == QLatin1String("Visible"))
            m_self.setVisible(*flag);
        else
            m_self.setEnabled(*flag);
        return true;
    }
    if (name == QLatin1String("Tag")) {
        const auto number = IntegerValue(value);
        if (number)
            m_tag = int(*number);
        return number.has_value();
    }
    if (name == QLatin1String("Hint")) {
        const auto text = TextValue(value);
        if (text)
            SetHint(*text);
        return text.has_value();
    }
    if (name == QLatin1String("ShowHint")) {
        const auto flag = BooleanValue(value);
        if (flag) {
            m_showHint = *flag;
            SetHint(m_hint);
        }
        return flag.has_value();
    }
    if (name == QLatin1String("Cursor")) {
        const auto cursor = CursorValue(value);
        if (cursor)
            m_self.setCursor(*cursor);
        return cursor.has_value();
    }
    if (name == QLatin1String("Color")) {
        const auto color = ColorValue(value);
        // Colour and caption go to the class's ApplyColor and ApplyCaption; a false from them
        // counts the property as skipped.
        return color && ApplyColor(*color);
    }
    if (name == QLatin1String("Caption") || name == QLatin1String("Text")) {
        const auto text = TextValue(value);
        return text && ApplyCaption(*text);
    }
    // Any name not handled here is reported as not applied.
    return false;
}

void TuControl::ApplySkinFont(const SkinFont &font)
{
    m_self.setFont(font.font);
    QPalette palette = m_self.palette();
    // The colour is set for the three text roles so that labels, edits and buttons draw their text
    // in it.
    for (QPalette::ColorRole role : { QPalette::WindowText, QPalette::Text, QPalette::ButtonText })
        palette.setColor(role, font.color);
    m_self.setPalette(palette);
}

// Empty for an object that isn't a skin control.
QString SkinClassName(const QObject *object)
{
    const auto *control = dynamic_cast<const TuControl *>(object);
    return control ? QString::fromLatin1(control->ClassName()) : QString();
}

bool IsSkinClass(const QObject *object, QLatin1StringView className)
{
    const auto *control = dynamic_cast<const TuControl *>(object);
    return control && className == QLatin1StringView(control->ClassName());
}

QList<TuControl *> SkinControlsOf(const QWidget &window)
{
    QList<TuControl *> controls;
    // findChildren searches all descendants, not only direct children; widgets that aren't skin
    // controls are left out.
    for (QWidget *child : window.findChildren<QWidget *>()) {
        if (auto *control = dynamic_cast<TuControl *>(child))
            controls.append(control);
    }
    return controls;
}

WindowDragger *WindowDragger::Install(QWidget &handle)
{
    // The dragger is a child of the handle, so it is deleted with it.
    auto *dragger = new WindowDragger(handle);
    handle.installEventFilter(dragger);
    return dragger;
}

WindowDragger::WindowDragger(QWidget &handle)
    : QObject(&handle)
    , m_handle(handle)
{
}

bool WindowDragger::eventFilter(QObject *, QEvent *event)
{
    QWidget *window = m_handle.window();
    switch (event->type()) {
    // A left press first asks the platform to move the window. Only if that is refused does the
    // dragger follow the mouse, keeping the press's offset inside the window. Example: a press at
    // (500, 300) on a window at (400, 250) keeps (100, 50); a move to (520, 310) then places the
    // window at (420, 260).
    case QEvent::MouseButtonPress: {
        auto *mouse = static_cast<QMouseEvent *>(event);
        // Other buttons reach the widget as usual.
        if (mouse->button() != Qt::LeftButton)
            return false;
        QWindow *handle = window->windowHandle();
        if (handle && handle->startSystemMove())
            return true;
        m_following = true;
        m_grabOffset = mouse->globalPosition().toPoint() - window->pos();
        return true;
    }
    case QEvent::MouseMove:
        // Moves while no press is being followed pass on to the widget.
        if (!m_following)
            return false;
        window->move(static_cast<QMouseEvent *>(event)->globalPosition().toPoint() - m_grabOffset);
        return true;
    case QEvent::MouseButtonRelease:
        if (!m_following)
            return false;
        m_following = false;
        return true;
    default:
        return false;
    }
}

} // namespace zelto
