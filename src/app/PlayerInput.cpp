#include "app/PlayerInput.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPointer>
#include <QWidget>

namespace zelto {
namespace {

void SendMouse(QWidget &widget, QEvent::Type type, QPoint position, Qt::MouseButtons held)
{
    const QPointF local(position);
    QMouseEvent event(type, local, QPointF(widget.mapTo(widget.window(), position)),
        QPointF(widget.mapToGlobal(position)), Qt::LeftButton, held, Qt::NoModifier);
    QApplication::sendEvent(&widget, &event);
}

// The key a keyboard sends for a character; characters without a key of their own come as
// text only, as from an input method.
int KeyOf(QChar character)
{
    const char16_t upper = character.toUpper().unicode();
    return upper >= 0x20 && upper < 0x7F ? int(upper) : int(Qt::Key_unknown);
}

} // namespace

void ClickAt(QWidget &widget, QPoint position)
{
    // Events sent from within the program skip the window system's focus step; a real click
    // into a box gives it the focus before the press arrives.
    if (widget.focusPolicy() & Qt::ClickFocus)
        widget.setFocus(Qt::MouseFocusReason);
    QPointer<QWidget> target(&widget);
    SendMouse(widget, QEvent::MouseButtonPress, position, Qt::LeftButton);
    if (target) // what the press started may have closed it
        SendMouse(*target, QEvent::MouseButtonRelease, position, Qt::NoButton);
}

void ClickCentre(QWidget &widget) { ClickAt(widget, widget.rect().center()); }

void TypeText(QWidget &widget, const QString &text)
{
    for (const QChar character : text) {
        const int key = KeyOf(character);
        for (const QEvent::Type type : { QEvent::KeyPress, QEvent::KeyRelease }) {
            QKeyEvent event(type, key, Qt::NoModifier, QString(character));
            QApplication::sendEvent(&widget, &event);
        }
    }
}

} // namespace zelto
