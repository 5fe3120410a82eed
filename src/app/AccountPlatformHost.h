/*
 * Declares the adapter that implements IPlatformHost on top of TuClientApp, so the account
 * platform reaches the controller only through that interface. It holds a plain reference and owns
 * nothing, so the controller must outlive it.
 */
#pragma once

#include "platform/PlatformHost.h"

// The account platform's view of the application controller.
namespace zelto {

class TuClientApp;

class TAccountPlatformHost final : public IPlatformHost {
public:
    explicit TAccountPlatformHost(TuClientApp &app) : FApp(app) {}

    const TLauncherConfiguration &Configuration() const override;
    QString AccountText() const override;
    QString PasswordText() const override;
    bool PasswordLogin() const override;
    void StartGame() override;
    QWidget *MainForm() const override;
    void CentreOverMainForm(QWidget &dialog) const override;
    void StartPhoneCountdown() override;
    void StartThirdPartyPoll() override;
    void StopThirdPartyPoll() override;
    void OpenURL(const QString &address) override;

private:
    TuClientApp &FApp;
};

} // namespace zelto
