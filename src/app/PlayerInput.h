#pragma once

#include <QPoint>
#include <QString>

class QWidget;

// A player's mouse and keyboard input, made of the events the window system would deliver and
// sent through the application's event system to a widget.
namespace zelto {

// A press and release of the left button at `position` (widget coordinates); a widget that
// takes focus on a click gets it first, as with a real click.
void ClickAt(QWidget &widget, QPoint position);
void ClickCentre(QWidget &widget);
// A key press and release per character, to the widget (which should have the focus).
void TypeText(QWidget &widget, const QString &text);

} // namespace zelto
