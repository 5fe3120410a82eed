#pragma once

#include <QList>
#include <QString>

// The automation script: a small line-based language that plays a player's part in a running
// launcher (ZELTO_AUTOMATION names the file; see app/Automation.h). One command a line; blank
// lines and lines starting with "#" are skipped. NAME is one word, a widget's object name (a
// skin object, or a dialog such as "FrmSmallAccount"); TEXT, PATH, SERVER and ENTRY are the
// rest of the line.
namespace zelto {

enum class TAutomationCommand {
    Timeout,          // timeout SECONDS: the deadline of every wait that follows (default 30)
    WaitServers,      // wait-servers: the server tree holds servers
    WaitStatus,       // wait-status TEXT: the status line shows TEXT
    WaitVisible,      // wait-visible NAME
    WaitEnabled,      // wait-enabled NAME: visible and enabled
    WaitFile,         // wait-file PATH: the file exists
    WaitExit,         // wait-exit: the launcher ends by itself (after starting the client)
    Type,             // type NAME TEXT: click into the box, then a key per character
    Click,            // click NAME
    PickServer,       // pick-server SERVER: click the server of that name in the tree
    ChooseSubAccount, // choose-subaccount ENTRY: click that line of the sub-account choice, then confirm
    ConfirmMessage,   // confirm-message TEXT: press the button of the message box showing TEXT
    Screenshot,       // screenshot PATH: a picture of the window (PNG)
    End,              // end: the launcher ends
};

struct TAutomationStep {
    int line = 0;
    QString source; // the line as written, for reports
    TAutomationCommand command = TAutomationCommand::End;
    QString name;
    QString text;
    int seconds = 0;
};

struct TAutomationScriptRead {
    QList<TAutomationStep> steps;
    QString error; // "line 3: ..." when the script cannot be run; empty otherwise

    bool Ok() const { return error.isEmpty(); }
};

TAutomationScriptRead ParseAutomationScript(const QString &script);

} // namespace zelto
