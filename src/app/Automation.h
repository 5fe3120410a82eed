#pragma once

#include "app/AutomationScript.h"

#include <QElapsedTimer>
#include <QObject>

#include <functional>

class QTreeWidgetItem;
class QWidget;

// The launcher's automation hook: when ZELTO_AUTOMATION names a script file, the script plays
// the player's part in this run (app/AutomationScript.h), step by step, with real mouse and
// keyboard events to the widgets. Each wait has a deadline; a step that cannot be done writes
// one line to standard error and ends the launcher, which then exits with a failure status.
namespace zelto {

class TuClientApp;

inline constexpr char kAutomationVariable[] = "ZELTO_AUTOMATION";

// The script named by ZELTO_AUTOMATION; an error text when it cannot be read or run.
TAutomationScriptRead ReadAutomationScript(const QString &fileName);

class TAutomation final : public QObject {
    Q_OBJECT
public:
    // Writes a picture of the launcher's window; false when it could not be written.
    using TScreenshot = std::function<bool(const QString &path)>;

    TAutomation(QList<TAutomationStep> steps, TuClientApp &controller, TScreenshot screenshot);

    void Start();
    // Asked once the launcher's event loop has ended: false when a step failed, or when the
    // launcher ended before the script was through (a last "wait-exit" or "end" excepted).
    bool Succeeded();

private:
    void AnnounceStep() const; // on standard output, as the step comes up
    void SchedulePoll();
    void Poll();
    bool Ready(const TAutomationStep &step) const;
    void Act(const TAutomationStep &step);
    void Fail(const TAutomationStep &step, const QString &reason);
    QString NotReadyReason(const TAutomationStep &step) const;

    // The visible widget of that object name among all windows (skin controls and dialogs).
    static QWidget *FindWidget(const QString &name);
    static bool Usable(const QWidget *widget);
    int ServerCount() const;
    // The tree's node of the server with that display name.
    QTreeWidgetItem *ServerNode(const QString &name) const;
    QString StatusText() const;

    QList<TAutomationStep> m_steps;
    TuClientApp &m_controller;
    TScreenshot m_screenshot;
    qsizetype m_next = 0;
    int m_deadlineMs;
    QElapsedTimer m_stepClock; // since the current step came up
    bool m_holding = false;    // a step that must finish before the next one may start runs
    bool m_failed = false;
};

} // namespace zelto
