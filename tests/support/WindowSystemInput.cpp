/*
 * Queues a left click with the window system at a widget's centre, given in its top-level window's
 * coordinates. A second function flushes that queue on demand.
 */
#include "support/WindowSystemInput.h"

#include <QWidget>
#include <QWindow>
#include <qpa/qwindowsysteminterface.h>

namespace zelto::testing {

void QueueWindowSystemClick(QWidget &widget)
{
    QWidget &window = *widget.window();
    const QPoint centre = widget.rect().center();
    const QPointF local(widget.mapTo(&window, centre));
    const QPointF global(widget.mapToGlobal(centre));
    using Input = QWindowSystemInterface;
    // The press and release share one position; the release reports no buttons held and the left
    // button as the one that changed.
    Input::handleMouseEvent<Input::AsynchronousDelivery>(window.windowHandle(), local, global, Qt::LeftButton,
        Qt::LeftButton, QEvent::MouseButtonPress);
    Input::handleMouseEvent<Input::AsynchronousDelivery>(window.windowHandle(), local, global, Qt::NoButton,
        Qt::LeftButton, QEvent::MouseButtonRelease);
}

void DeliverQueuedInput() { QWindowSystemInterface::flushWindowSystemEvents(); }

} // namespace zelto::testing
