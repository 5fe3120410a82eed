#pragma once

#include <QString>

class QWidget;

// What the account platform's flows need of the application controller: the launcher's
// configuration, the main window's login boxes and phone-code button, a place for the
// platform's dialogs, the QQ and WeChat poll, and the game start.
namespace zelto {

struct TLauncherConfiguration;

class IPlatformHost {
public:
    virtual ~IPlatformHost() = default;
    virtual const TLauncherConfiguration &Configuration() const = 0;
    // What the main window's account and password boxes hold; empty when the skin has none.
    virtual QString AccountText() const = 0;
    virtual QString PasswordText() const = 0;
    // Password login, not phone-code login.
    virtual bool PasswordLogin() const = 0;
    // The game start for the player the session holds.
    virtual void StartGame() = 0;
    // The main window, parent of the platform's dialogs (none before it exists), and a dialog
    // placed in its middle.
    virtual QWidget *MainForm() const = 0;
    virtual void CentreOverMainForm(QWidget &dialog) const = 0;
    // A login code was sent: the phone-code button, when the skin has one, counts a minute down.
    virtual void StartPhoneCountdown() = 0;
    // The QQ or WeChat login page is open: the controller's timer polls for the login's result
    // until it is stopped or a minute has passed.
    virtual void StartThirdPartyPoll() = 0;
    virtual void StopThirdPartyPoll() = 0;
    virtual void OpenURL(const QString &address) = 0;
};

} // namespace zelto
