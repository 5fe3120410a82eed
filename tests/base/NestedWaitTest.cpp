#include "base/NestedWait.h"
#include "base/Termination.h"
#include "support/EventWait.h"
#include "support/WindowSystemInput.h"

#include <QDialog>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QPushButton>
#include <QTimer>
#include <QWidget>

#include <gtest/gtest.h>

namespace zelto::testing {
namespace {

// A window with a close button kept live during waits and another button; the player clicks
// both while a wait of `waitMs` runs.
class NestedWait : public ::testing::Test {
protected:
    NestedWait()
    {
        close.setGeometry(10, 10, 60, 30);
        other.setGeometry(100, 10, 60, 30);
        KeepLiveDuringWaits(close);
        QObject::connect(&close, &QPushButton::clicked, [this] { closeClicks << waiting; });
        QObject::connect(&other, &QPushButton::clicked, [this] { otherClicks << waiting; });
        window.resize(200, 60);
        window.show();
    }

    // Runs a wait that ends by itself after `waitMs`; `during` runs 100 ms into it.
    bool Wait(int waitMs, const std::function<void()> &during)
    {
        QEventLoop loop;
        QTimer::singleShot(waitMs, &loop, &QEventLoop::quit);
        QTimer::singleShot(100, &loop, during);
        waiting = true;
        const bool ended = WaitInNestedLoop(loop);
        waiting = false;
        return ended;
    }

    QWidget window;
    QPushButton close { QStringLiteral("close"), &window };
    QPushButton other { QStringLiteral("other"), &window };
    bool waiting = false;
    QList<bool> closeClicks; // whether each came while the wait ran
    QList<bool> otherClicks;
};

TEST_F(NestedWait, OnlyTheCloseButtonIsHeardDuringAWaitTheRestAfterIt)
{
    EXPECT_TRUE(Wait(600, [this] {
        QueueWindowSystemClick(other);
        QueueWindowSystemClick(close);
    }));
    EXPECT_EQ(closeClicks, QList<bool>({ true }));
    EXPECT_TRUE(otherClicks.isEmpty());
    EXPECT_TRUE(WaitFor([this] { return !otherClicks.isEmpty(); }, 2000)); // held back, not lost
    EXPECT_EQ(otherClicks, QList<bool>({ false }));
}

TEST_F(NestedWait, ADialogOpenedDuringAWaitTakesItsInput)
{
    int answer = -1;
    EXPECT_TRUE(Wait(300, [&answer] {
        QDialog dialog;
        auto *ok = new QPushButton(QStringLiteral("ok"), &dialog);
        ok->setGeometry(10, 10, 60, 30);
        QObject::connect(ok, &QPushButton::clicked, &dialog, &QDialog::accept);
        QTimer::singleShot(100, ok, [ok] { QueueWindowSystemClick(*ok); });
        QTimer::singleShot(3000, &dialog, &QDialog::reject);
        answer = dialog.exec();
    }));
    EXPECT_EQ(answer, QDialog::Accepted);
}

TEST_F(NestedWait, TheLauncherEndingEndsEveryWaitAtOnce)
{
    QElapsedTimer took;
    took.start();
    EXPECT_FALSE(Wait(10000, [this] {
        QueueWindowSystemClick(other);
        DeliverQueuedInput(); // held back: the wait is still running
        RequestApplicationTermination();
    }));
    EXPECT_LT(took.elapsed(), 2000);
    took.restart();
    EXPECT_FALSE(Wait(10000, [] {}));
    EXPECT_LT(took.elapsed(), 100);
    WaitFor([] { return false; }, 200);
    EXPECT_TRUE(otherClicks.isEmpty()); // what was held back is dropped
}

} // namespace
} // namespace zelto::testing
