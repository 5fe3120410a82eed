/*
 * Runs a parsed automation script against the live launcher by polling on a 50 ms timer. Each poll
 * checks whether the current step's condition holds; when it does, the poll advances, schedules
 * the next poll and then performs the step's action. Widgets are found by object name among
 * visible windows, servers by display name in the controller's tree, and message boxes by their
 * text. A step that stays unready past the deadline fails the run, writes the reason to standard
 * error and asks the application to end. The deadline is 30 s unless a Timeout step changes it.
 * Succeeded judges the outcome once the application stops.
 */
#include "app/Automation.h"

#include "app/PlayerInput.h"
#include "app/uLogin.h"
#include "base/Termination.h"
#include "catalog/uServerList.h"
#include "platform/FSmallAccount.h"

#include <QAbstractButton>
#include <QApplication>
#include <QFile>
#include <QFileInfo>
#include <QListWidget>
#include <QMessageBox>
#include <QTimer>

#include <cstdio>

namespace zelto {
namespace {

constexpr int kPollMs = 50;
constexpr int kDefaultDeadlineSeconds = 30;
const QString kSubAccountDialog = QStringLiteral("FrmSmallAccount");

// Returns the first exact-text match, or null when the dialog's list lacks the entry. Ready and
// Act both use it, so they agree on which line is meant.
QListWidgetItem *SubAccountLine(const TFrmSmallAccount &dialog, const QString &entry)
{
    const QList<QListWidgetItem *> lines = dialog.List().findItems(entry, Qt::MatchExactly);
    return lines.isEmpty() ? nullptr : lines.first();
}

// Only a visible box with at least one button qualifies, because ConfirmMessage clicks the first
// button and would otherwise have nothing to press.
QMessageBox *MessageBoxShowing(const QString &text)
{
    for (QWidget *window : QApplication::topLevelWidgets()) {
        auto *box = qobject_cast<QMessageBox *>(window);
        if (box && box->isVisible() && box->text() == text && !box->buttons().isEmpty())
            return box;
    }
    return nullptr;
}

void WriteLine(FILE *stream, const QString &line)
{
    // Flushing after every line keeps progress and failure lines in order and written out, even
    // when the stream is a pipe and the process ends soon after.
    std::fprintf(stream, "%s\n", line.toUtf8().constData());
    std::fflush(stream);
}

} // namespace

// A file that cannot be opened gives a read holding only the error text. Otherwise the whole file
// is decoded as UTF-8 and parsed.
TAutomationScriptRead ReadAutomationScript(const QString &fileName)
{
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly)) {
        TAutomationScriptRead read;
        read.error = QStringLiteral("cannot read %1: %2").arg(fileName, file.errorString());
        return read;
    }
    return ParseAutomationScript(QString::fromUtf8(file.readAll()));
}

TAutomation::TAutomation(QList<TAutomationStep> steps, TuClientApp &controller, TScreenshot screenshot)
    : m_steps(std::move(steps))
    , m_controller(controller)
    , m_screenshot(std::move(screenshot))
    , m_deadlineMs(kDefaultDeadlineSeconds * 1000)
{
}

// The clock starts before the first poll, so the first step's deadline counts from here. The first
// step is announced here because Poll only announces the steps that follow it.
void TAutomation::Start()
{
    m_stepClock.start();
    AnnounceStep();
    SchedulePoll();
}

void TAutomation::AnnounceStep() const
{
    if (m_next < m_steps.size())
        WriteLine(stdout, QStringLiteral("automation: line %1: %2").arg(m_steps.at(m_next).line).arg(m_steps.at(m_next).source));
}

void TAutomation::SchedulePoll() { QTimer::singleShot(kPollMs, this, &TAutomation::Poll); }

// One poll is always pending until the script is through. It is scheduled before a step acts,
// so that the steps after it can answer a dialog that the step opens and waits in.
void TAutomation::Poll()
{
    if (m_failed || m_next >= m_steps.size())
        return;
    const TAutomationStep &step = m_steps.at(m_next);
    // While a screenshot is being taken, m_holding makes any poll that runs during that wait
    // reschedule itself without running a step and without checking the deadline.
    if (m_holding || !Ready(step)) {
        if (!m_holding && m_stepClock.elapsed() > m_deadlineMs)
            Fail(step, QStringLiteral("not done within %1 s: %2").arg(m_deadlineMs / 1000).arg(NotReadyReason(step)));
        else
            SchedulePoll();
        return;
    }
    // m_next and the clock move on before Act, so a poll that runs inside Act sees the next step
    // with a fresh deadline.
    ++m_next;
    m_stepClock.restart();
    AnnounceStep();
    SchedulePoll();
    Act(step);
}

// Timeout, Screenshot and End are always ready. Type and Click wait until their widget is visible
// and enabled, so Act can dereference it without a check.
bool TAutomation::Ready(const TAutomationStep &step) const
{
    switch (step.command) {
    case TAutomationCommand::Timeout:
    case TAutomationCommand::Screenshot:
    case TAutomationCommand::End:
        return true;
    case TAutomationCommand::WaitServers:
        return ServerCount() > 0;
    case TAutomationCommand::WaitStatus:
        return StatusText() == step.text;
    case TAutomationCommand::WaitVisible:
        return FindWidget(step.name) != nullptr;
    case TAutomationCommand::WaitEnabled:
    case TAutomationCommand::Type:
    case TAutomationCommand::Click:
        return Usable(FindWidget(step.name));
    case TAutomationCommand::WaitFile:
        return QFileInfo::exists(step.text);
    case TAutomationCommand::WaitExit:
        return ApplicationTerminationRequested();
    case TAutomationCommand::PickServer:
        // Picking also waits while the controller's FAtCheckVer flag is set, besides needing a
        // usable tree that holds the named server.
        return !m_controller.FAtCheckVer && Usable(m_controller.TreeView) && ServerNode(step.text);
    case TAutomationCommand::ChooseSubAccount: {
        const auto *dialog = qobject_cast<TFrmSmallAccount *>(FindWidget(kSubAccountDialog));
        return dialog && SubAccountLine(*dialog, step.text) && Usable(&dialog->ConfirmButton());
    }
    case TAutomationCommand::ConfirmMessage:
        return MessageBoxShowing(step.text) != nullptr;
    }
    // Reached only for a command value outside the named cases above.
    return false;
}

void TAutomation::Act(const TAutomationStep &step)
{
    switch (step.command) {
    case TAutomationCommand::Timeout:
        // The new deadline applies from the next step on, because the clock restarts for each
        // step; for example, seconds = 120 gives 120000 ms.
        m_deadlineMs = step.seconds * 1000;
        break;
    case TAutomationCommand::Type: {
        // Dereferencing is valid because Ready found this widget usable in the same poll, and
        // nothing processes events in between.
        QWidget &box = *FindWidget(step.name);
        ClickCentre(box);
        TypeText(box, step.text);
        break;
    }
    case TAutomationCommand::Click:
        ClickCentre(*FindWidget(step.name));
        break;
    case TAutomationCommand::PickServer: {
        TuTreeView &tree = *m_controller.TreeView;
        QTreeWidgetItem *node = ServerNode(step.text);
        tree.scrollToItem(node);
        // The row is scrolled into view first, since it must be on screen for its visual rectangle
        // to be clicked; the click lands at the rectangle's centre in viewport coordinates.
        ClickAt(*tree.viewport(), tree.visualItemRect(node).center());
        break;
    }
    case TAutomationCommand::ChooseSubAccount: {
        auto &dialog = *qobject_cast<TFrmSmallAccount *>(FindWidget(kSubAccountDialog));
        QListWidget &list = dialog.List();
        QListWidgetItem *line = SubAccountLine(dialog, step.text);
        list.scrollToItem(line);
        ClickAt(*list.viewport(), list.visualItemRect(line).center());
        // The line is clicked first to select it, and only then is the confirm button pressed.
        ClickCentre(dialog.ConfirmButton());
        break;
    }
    case TAutomationCommand::ConfirmMessage:
        ClickCentre(*MessageBoxShowing(step.text)->buttons().first());
        break;
    case TAutomationCommand::Screenshot: {
        m_holding = true; // the picture waits for the page to be painted; nothing else runs meanwhile
        const bool written = m_screenshot(step.text);
        m_holding = false;
        if (!written)
            Fail(step, QStringLiteral("the picture could not be written"));
        break;
    }
    case TAutomationCommand::End:
        RequestApplicationTermination();
        break;
    default: // the waits only wait
        break;
    }
}

QString TAutomation::NotReadyReason(const TAutomationStep &step) const
{
    switch (step.command) {
    case TAutomationCommand::WaitServers:
        return QStringLiteral("the server tree holds no servers; status line \"%1\"").arg(StatusText());
    case TAutomationCommand::WaitStatus:
        return QStringLiteral("the status line shows \"%1\"").arg(StatusText());
    case TAutomationCommand::WaitVisible:
        return QStringLiteral("no visible widget \"%1\"").arg(step.name);
    case TAutomationCommand::WaitEnabled:
    case TAutomationCommand::Type:
    case TAutomationCommand::Click:
        return FindWidget(step.name) ? QStringLiteral("\"%1\" is disabled; status line \"%2\"").arg(step.name, StatusText())
                                     : QStringLiteral("no visible widget \"%1\"").arg(step.name);
    case TAutomationCommand::WaitFile:
        return QStringLiteral("no file %1").arg(step.text);
    case TAutomationCommand::WaitExit:
        return QStringLiteral("the launcher is still running; status line \"%1\"").arg(StatusText());
    case TAutomationCommand::PickServer:
        return QStringLiteral("no server \"%1\" to pick in the tree; status line \"%2\"").arg(step.text, StatusText());
    case TAutomationCommand::ChooseSubAccount:
        return QStringLiteral("no sub-account choice offering \"%1\"").arg(step.text);
    case TAutomationCommand::ConfirmMessage:
        return QStringLiteral("no message box showing \"%1\"").arg(step.text);
    default:
        return QString();
    }
}

// m_failed stops any further polls, and termination is requested so the run ends instead of
// waiting.
void TAutomation::Fail(const TAutomationStep &step, const QString &reason)
{
    m_failed = true;
    WriteLine(stderr, QStringLiteral("zelto-launcher: automation line %1 (%2): %3").arg(step.line).arg(step.source, reason));
    RequestApplicationTermination();
}

// A run that stops with steps left still succeeds when the only step left is a final WaitExit or
// End; the application may close before that step's poll runs. For example, with 3 steps, m_next =
// 2 and step 2 an End, the result is true. Any other leftover step is reported as a failure.
bool TAutomation::Succeeded()
{
    if (m_failed)
        return false;
    if (m_next >= m_steps.size())
        return true;
    const TAutomationStep &step = m_steps.at(m_next);
    const bool endsThere = m_next == m_steps.size() - 1
        && (step.command == TAutomationCommand::WaitExit || step.command == TAutomationCommand::End);
    if (!endsThere)
        Fail(step, QStringLiteral("the launcher ended before this step"));
    return endsThere;
}

// Gives the first match in top-level order: a visible window with that name, or else a visible
// descendant of it. Hidden windows and hidden children are skipped, so one name can lead to
// different widgets as windows appear.
QWidget *TAutomation::FindWidget(const QString &name)
{
    for (QWidget *window : QApplication::topLevelWidgets()) {
        if (!window->isVisible())
            continue;
        if (window->objectName() == name)
            return window;
        for (QWidget *widget : window->findChildren<QWidget *>(name))
            if (widget->isVisible())
                return widget;
    }
    return nullptr;
}

bool TAutomation::Usable(const QWidget *widget) { return widget && widget->isVisible() && widget->isEnabled(); }

// Counts second-level nodes only: top-level items act as headings, and their children are the
// servers.
int TAutomation::ServerCount() const
{
    int servers = 0;
    if (TuTreeView *tree = m_controller.TreeView)
        for (int i = 0; i < tree->topLevelItemCount(); ++i)
            servers += tree->topLevelItem(i)->childCount();
    return servers;
}

QTreeWidgetItem *TAutomation::ServerNode(const QString &name) const
{
    TuTreeView *tree = m_controller.TreeView;
    if (!tree)
        return nullptr;
    for (int i = 0; i < tree->topLevelItemCount(); ++i) {
        QTreeWidgetItem *heading = tree->topLevelItem(i);
        for (int s = 0; s < heading->childCount(); ++s) {
            // Only nodes that the controller maps to a server are considered, and the first whose
            // DisplayName matches exactly is returned.
            const TServerItem *server = m_controller.ServerOfNode(*heading->child(s));
            if (server && server->DisplayName == name)
                return heading->child(s);
        }
    }
    return nullptr;
}

QString TAutomation::StatusText() const { return m_controller.FTuInfLable ? m_controller.FTuInfLable->text() : QString(); }

} // namespace zelto
