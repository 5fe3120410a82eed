#pragma once

#include <QPoint>

class QWidget;

// A player's input as the window system delivers it: queued with the window system's events
// rather than sent to the widget, so that a wait which holds user input back holds it back.
namespace zelto::testing {

// A press and release of the left button at the widget's centre, taken in by the event loop.
void QueueWindowSystemClick(QWidget &widget);
// Delivers the input queued so far now, as the event loop's next turn would.
void DeliverQueuedInput();

} // namespace zelto::testing
