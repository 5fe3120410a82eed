#pragma once

class QEventLoop;
class QWidget;

// Waiting inside a handler on the user-interface thread (a synchronous request, a pause
// between attempts): timers, painting and the network go on, while the player's input is
// held back, so that a second click cannot re-enter what is running. Held-back key presses
// and clicks are delivered once the outermost wait is over (mouse moves are dropped), as the
// system's own input queue would deliver them. Two things are not held back: the widgets
// kept live (the close button: the player can always end the launcher, even during an
// update pass of many minutes), and a dialog opened during the wait, which needs its input
// to be answered. When the launcher is asked to end, every wait ends at once, and held-back
// input is dropped.
namespace zelto {

// Runs the loop until it quits; false when the wait ended because the launcher is ending
// (then also at once, without running the loop). On another thread the loop just runs.
bool WaitInNestedLoop(QEventLoop &loop);

// The widget takes the player's input during waits.
void KeepLiveDuringWaits(QWidget &widget);

} // namespace zelto
