/*
 * Forwards each IPlatformHost call to the application controller it wraps: the account and
 * password fields, the login mode, the main form, the timers and starting the game are all read or
 * called straight on it. The calls that use an optional widget give empty text, or do nothing,
 * when that widget pointer is null.
 */
#include "app/AccountPlatformHost.h"

#include "app/uLogin.h"
#include "os/TickCount.h"
#include "ui/uMainFrm.h"

namespace zelto {

const TLauncherConfiguration &TAccountPlatformHost::Configuration() const { return FApp.Configuration(); }

QString TAccountPlatformHost::AccountText() const { return FApp.EditID ? FApp.EditID->text() : QString(); }

QString TAccountPlatformHost::PasswordText() const { return FApp.EditPW ? FApp.EditPW->text() : QString(); }

bool TAccountPlatformHost::PasswordLogin() const { return FApp.PasswordLogin; }

void TAccountPlatformHost::StartGame() { FApp.StartGame(); }

QWidget *TAccountPlatformHost::MainForm() const { return FApp.FMainForm; }

void TAccountPlatformHost::CentreOverMainForm(QWidget &dialog) const { FApp.CentreOverMainForm(dialog); }

// The button is disabled and shows 60 before the controller's countdown starts, so it cannot be
// pressed again while the countdown runs.
void TAccountPlatformHost::StartPhoneCountdown()
{
    if (!FApp.PhoneBtn)
        return;
    FApp.PhoneBtn->setEnabled(false);
    FApp.PhoneBtn->setText(QStringLiteral("60"));
    FApp.StartPhoneCountdown();
}

void TAccountPlatformHost::StartThirdPartyPoll()
{
    FApp.FTimerQuyery.start();
    FApp.QueryTickCount = os::TickCount();
}

void TAccountPlatformHost::StopThirdPartyPoll() { FApp.FTimerQuyery.stop(); }

void TAccountPlatformHost::OpenURL(const QString &address) { FApp.OpenURL(address); }

} // namespace zelto
