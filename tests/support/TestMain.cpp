// Shared main of every test program: one QApplication for the whole run, offscreen, so
// widget, timer, socket and HTTP tests all have an event loop.
#include "base/Termination.h"

#include <QApplication>

#include <gtest/gtest.h>

namespace {

// A test that made the launcher ask to end must not end the next one's waits and requests.
class TTerminationReset final : public ::testing::EmptyTestEventListener {
    void OnTestEnd(const ::testing::TestInfo &) override { zelto::WithdrawApplicationTermination(); }
};

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    if (qEnvironmentVariableIsEmpty("QTWEBENGINE_DISABLE_SANDBOX"))
        qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
    ::testing::InitGoogleTest(&argc, argv);
    ::testing::UnitTest::GetInstance()->listeners().Append(new TTerminationReset);
    // As in the launcher: the notice page's browser engine, loaded later, shares its graphics
    // context with the widgets.
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    QApplication app(argc, argv);
    return RUN_ALL_TESTS();
}
