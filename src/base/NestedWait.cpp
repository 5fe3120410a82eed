#include "base/NestedWait.h"

#include "base/Termination.h"

#include <QApplication>
#include <QEventLoop>
#include <QPointer>
#include <QThread>
#include <QTimer>
#include <QWidget>

#include <memory>
#include <vector>

namespace zelto {
namespace {

constexpr int kTerminationPollMs = 50;
constexpr char kLiveProperty[] = "zeltoLiveDuringWaits";

bool IsUserInput(QEvent::Type type)
{
    switch (type) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseMove:
    case QEvent::Wheel:
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::InputMethod:
    case QEvent::ContextMenu:
    case QEvent::TouchBegin:
    case QEvent::TouchUpdate:
    case QEvent::TouchEnd:
    case QEvent::TouchCancel:
    case QEvent::TabletPress:
    case QEvent::TabletMove:
    case QEvent::TabletRelease:
        return true;
    default:
        return false;
    }
}

// The application's filter while waits run. It looks at input where it reaches a widget: a
// window hands it on to the widget it is for.
class TInputHold final : public QObject {
public:
    using QObject::QObject;

    void Enter()
    {
        if (m_topWindows.empty())
            QCoreApplication::instance()->installEventFilter(this);
        m_topWindows.push_back(TopWindow());
    }

    void Leave()
    {
        m_topWindows.pop_back();
        if (!m_topWindows.empty())
            return;
        QCoreApplication::instance()->removeEventFilter(this);
        std::vector<THeld> held = std::move(m_held);
        m_held.clear();
        if (ApplicationTerminationRequested())
            return;
        for (THeld &each : held) {
            if (each.receiver)
                QCoreApplication::postEvent(each.receiver, each.event.release());
        }
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        // Input the launcher sends itself (the automation's) goes through, as the system's
        // input queue never held it.
        if (!event->spontaneous() || !IsUserInput(event->type()))
            return false;
        auto *widget = qobject_cast<QWidget *>(watched);
        if (!widget || widget->property(kLiveProperty).toBool() || OpenedDuringTheWait(*widget))
            return false;
        if (event->type() != QEvent::MouseMove && event->type() != QEvent::TabletMove)
            m_held.push_back({ watched, std::unique_ptr<QEvent>(event->clone()) });
        return true;
    }

private:
    struct THeld {
        QPointer<QObject> receiver;
        std::unique_ptr<QEvent> event;
    };

    // The dialog or popup that takes the input now, if any.
    static QWidget *TopWindow()
    {
        QWidget *popup = QApplication::activePopupWidget();
        return popup ? popup : QApplication::activeModalWidget();
    }

    bool OpenedDuringTheWait(const QWidget &widget) const
    {
        QWidget *top = TopWindow();
        return top && widget.window() == top && top != m_topWindows.back();
    }

    std::vector<QPointer<QWidget>> m_topWindows; // when each running wait began
    std::vector<THeld> m_held;
};

TInputHold &InputHold()
{
    static QPointer<TInputHold> hold;
    if (!hold)
        hold = new TInputHold(QCoreApplication::instance());
    return *hold;
}

} // namespace

bool WaitInNestedLoop(QEventLoop &loop)
{
    // Only the user-interface thread of a program with windows has input to hold back.
    const QCoreApplication *application = QCoreApplication::instance();
    if (!qobject_cast<const QApplication *>(application) || QThread::currentThread() != application->thread()) {
        loop.exec(QEventLoop::ExcludeUserInputEvents);
        return true;
    }
    if (ApplicationTerminationRequested())
        return false;
    QTimer termination;
    QObject::connect(&termination, &QTimer::timeout, &loop, [&loop] {
        if (ApplicationTerminationRequested())
            loop.quit();
    });
    termination.start(kTerminationPollMs);
    TInputHold &hold = InputHold();
    hold.Enter();
    loop.exec();
    hold.Leave();
    return !ApplicationTerminationRequested();
}

void KeepLiveDuringWaits(QWidget &widget) { widget.setProperty(kLiveProperty, true); }

} // namespace zelto
