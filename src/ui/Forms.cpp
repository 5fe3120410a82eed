/*
 * A skinned top-level window whose background can be keyed out. When the colour key is on and
 * equals the window colour, nothing is painted, and a window mask is set that is limited to what
 * the controls draw, so clicks elsewhere reach the window below. Several changes can alter that
 * shape: a window resize, a colour or key change, or a show, hide, move or resize of any control
 * passed to WatchShape. Each of them restarts a zero-interval single-shot timer, so many changes
 * within one pass of the event loop lead to a single UpdateShape. SetSkinProperty reads the
 * embedded file list, the client size, the colour key, alpha blending and pixels per inch, and
 * passes the rest on to TuControl.
 */
#include "ui/Forms.h"

#include <QEvent>
#include <QPainter>
#include <QScopedValueRollback>
#include <QScreen>

#include <algorithm>

namespace zelto {
namespace {

// Builds one embedded-file record from a collection item. Unknown properties are ignored, and a
// property that cannot be read leaves an empty text or false.
TEmbeddedFileItem EmbeddedFileOf(const TCollectionItem &item)
{
    TEmbeddedFileItem file;
    for (const TComponentProperty &property : item.properties) {
        if (property.name == QLatin1String("FileName"))
            file.FFileName = TextValue(property.value).value_or(QString());
        else if (property.name == QLatin1String("Path"))
            file.FPath = TextValue(property.value).value_or(QString());
        else if (property.name == QLatin1String("ZLib"))
            file.FZLib = BooleanValue(property.value).value_or(false);
        else if (property.name == QLatin1String("Replace"))
            file.FReplace = BooleanValue(property.value).value_or(false);
    }
    return file;
}

} // namespace

TuCustomForm::TuCustomForm(QWidget *parent, const char *className)
    : QWidget(parent, Qt::Window)
    , TuControl(*this, className)
    , m_color(ColorFromTColor(0x8000000F))
    , m_transparentColorValue(m_color)
{
    m_shapeUpdate.setSingleShot(true);
    m_shapeUpdate.setInterval(0);
    connect(&m_shapeUpdate, &QTimer::timeout, this, &TuCustomForm::UpdateShape);
    SetBackgroundDrag(true);
}

void TuCustomForm::SetBackgroundDrag(bool on)
{
    // A dragger is installed only when none is held, and the held one is deleted when turned off,
    // so there is at most one dragger and repeated calls change nothing.
    if (on && !m_backgroundDrag)
        m_backgroundDrag = WindowDragger::Install(*this);
    if (!on && m_backgroundDrag) {
        delete m_backgroundDrag;
        m_backgroundDrag = nullptr;
    }
}

bool TuCustomForm::ColourKeyed() const { return m_transparentColor && m_color == m_transparentColorValue; }

void TuCustomForm::SetTransparentColor(bool on, const QColor &value)
{
    m_transparentColor = on;
    m_transparentColorValue = value;
    ScheduleShapeUpdate();
    update();
}

void TuCustomForm::SetAlphaBlend(bool on, int value)
{
    m_alphaBlend = on;
    m_alphaBlendValue = value;
    // The value takes effect only while blending is on, in whichever order the skin sets them.
    setWindowOpacity(on ? value / 255.0 : 1.0);
}

void TuCustomForm::WatchShape(QWidget &control) { control.installEventFilter(this); }

void TuCustomForm::ScheduleShapeUpdate() { m_shapeUpdate.start(); }

QRegion TuCustomForm::CoveredRegion() const
{
    if (!ColourKeyed())
        return QRegion(rect());
    // Drawing a label for its shape hands the window's hidden controls their pending move and
    // resize events: they change no shape.
    const QScopedValueRollback workingOut(m_workingOutShape, true);
    QRegion covered;
    for (TuControl *control : SkinControlsOf(*this)) {
        const QWidget &widget = control->Widget();
        // isVisibleTo(this) skips controls hidden themselves or under a hidden parent, even while
        // the window itself is not shown; each shape is moved from control coordinates to window
        // coordinates.
        if (widget.isVisibleTo(this))
            covered += control->OpaqueShape().translated(widget.mapTo(this, QPoint(0, 0)));
    }
    return covered;
}

void TuCustomForm::UpdateShape()
{
    if (ColourKeyed())
        setMask(CoveredRegion());
    else
        clearMask();
}

bool TuCustomForm::SetSkinProperty(const QString &name, const TComponentValue &value)
{
    if (name == QLatin1String("EmbeddedFiles")) {
        if (value.kind != TValueKind::Collection)
            return false;
        FEmbeddedFiles.clear();
        for (const TCollectionItem &item : value.items)
            FEmbeddedFiles.append(EmbeddedFileOf(item));
        return true;
    }
    // A value PixelValue cannot read rejects the property. Each of the two sizes is set alone and
    // keeps the other at its present value.
    if (name == QLatin1String("ClientWidth") || name == QLatin1String("ClientHeight")) {
        const auto number = PixelValue(value);
        if (!number)
            return false;
        if (name == QLatin1String("ClientWidth"))
            resize(*number, height());
        else
            resize(width(), *number);
        return true;
    }
    if (name == QLatin1String("TransparentColor")) {
        const auto flag = BooleanValue(value);
        // The two key properties can come in either order: each keeps the other's stored value,
        // and the shape is recomputed on every change.
        if (flag)
            SetTransparentColor(*flag, m_transparentColorValue);
        return flag.has_value();
    }
    if (name == QLatin1String("TransparentColorValue")) {
        const auto color = ColorValue(value);
        if (color)
            SetTransparentColor(m_transparentColor, *color);
        return color.has_value();
    }
    if (name == QLatin1String("AlphaBlendValue")) {
        const auto number = IntegerValue(value);
        // Out-of-range values are clamped before they become an opacity; for example 300 becomes
        // 255 and -5 becomes 0.
        if (number)
            SetAlphaBlend(m_alphaBlend, int(std::clamp<qint64>(*number, 0, 255)));
        return number.has_value();
    }
    if (name == QLatin1String("AlphaBlend")) {
        const auto flag = BooleanValue(value);
        if (flag)
            SetAlphaBlend(*flag, m_alphaBlendValue);
        return flag.has_value();
    }
    if (name == QLatin1String("PixelsPerInch"))
        return IntegerValue(value).has_value(); // the skin's pixels are taken as they are
    return TuControl::SetSkinProperty(name, value);
}

bool TuCustomForm::ApplyColor(const QColor &color)
{
    m_color = color;
    ScheduleShapeUpdate();
    update();
    return true;
}

bool TuCustomForm::ApplyCaption(const QString &text)
{
    setWindowTitle(text);
    return true;
}

void TuCustomForm::paintEvent(QPaintEvent *)
{
    if (ColourKeyed())
        return; // see-through: the desktop or the window below shows
    QPainter painter(this);
    painter.fillRect(rect(), m_color);
}

void TuCustomForm::moveEvent(QMoveEvent *event)
{
    QWidget::moveEvent(event);
    emit WindowPosChanged();
}

void TuCustomForm::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    ScheduleShapeUpdate();
    emit WindowPosChanged();
}

bool TuCustomForm::eventFilter(QObject *watched, QEvent *event)
{
    switch (event->type()) {
    case QEvent::Show: case QEvent::Hide: case QEvent::Move: case QEvent::Resize:
        // Without this check, controls moved or resized while CoveredRegion renders them would
        // restart the timer from within the shape update.
        if (!m_workingOutShape)
            ScheduleShapeUpdate();
        break;
    default:
        break;
    }
    return QWidget::eventFilter(watched, event);
}

TuForm::TuForm(QWidget *parent, const char *className)
    : TuCustomForm(parent, className)
{
}

void CentreOnDesktop(QWidget &window)
{
    const QScreen *screen = window.screen();
    if (!screen)
        return;
    QRect frame = window.frameGeometry();
    // Centres the frame, title bar included, on the part of the screen left free of task bars; a
    // window with no screen is left where it is.
    frame.moveCenter(screen->availableGeometry().center());
    window.move(frame.topLeft());
}

} // namespace zelto
