#pragma once

#include "platform/FPhoneRegAccount.h"
#include "platform/Login.h"
#include "platform/PhoneServices.h"
#include "platform/PlatformHost.h"
#include "platform/PlatformRequest.h"
#include "platform/SecLogin.h"
#include "platform/ThirdPartyLogin.h"

#include <QPointer>

#include <memory>

// The account platform client as the controller sees it: the flows over one request client,
// with the machine's identity taken once when it is created.
namespace zelto {

// The account platform's flows that the controls and the account dialogs start.
class IAccountPlatform {
public:
    virtual ~IAccountPlatform() = default;
    // The start button's login part. True when the press ends there: no one is logged in, so
    // the login runs instead, and starts the game itself once it holds a user id.
    virtual bool LoginBeforeStart() = 0;
    virtual void ShowPhoneReg() = 0;
    virtual void PhoneLbMouseDown() = 0;          // a phone code for the account typed in
    virtual void LoginQueryQQandWXUrl(int kind) = 0;
    virtual void LoginQueryQQandWXQuery() = 0;
    virtual bool QQLoginOffered() const = 0;
    virtual bool WeChatLoginOffered() const = 0;
    // The platform requests the classic account dialogs make; each answers true on success
    // and reports its failure itself.
    virtual bool PhoneCodeParam(int kind, const QString &phoneNumber) = 0;
    virtual bool ChangePasswdParam(const QString &sAccount, const QString &sPasswd1, const QString &sCode,
        const QString &sPasswd2) = 0;
    virtual bool PhoneRegAccountParam(const QString &phoneNumber, const QString &code, const QString &idNumber,
        const QString &realName, const QString &password, const QString &userName) = 0;
};

class TAccountPlatform final : public IAccountPlatform {
public:
    explicit TAccountPlatform(std::unique_ptr<IPlatformHost> host);
    ~TAccountPlatform() override;

    bool LoginBeforeStart() override { return FLogin.LoginBeforeStart(); }
    void ShowPhoneReg() override;
    void PhoneLbMouseDown() override;
    bool PhoneCodeParam(int kind, const QString &phoneNumber) override;
    bool ChangePasswdParam(const QString &sAccount, const QString &sPasswd1, const QString &sCode,
        const QString &sPasswd2) override;
    bool PhoneRegAccountParam(const QString &phoneNumber, const QString &code, const QString &idNumber,
        const QString &realName, const QString &password, const QString &userName) override;
    void LoginQueryQQandWXUrl(int kind) override { FThirdParty.LoginQueryQQandWXUrl(kind); }
    void LoginQueryQQandWXQuery() override { FThirdParty.LoginQueryQQandWXQuery(); }
    bool QQLoginOffered() const override;
    bool WeChatLoginOffered() const override;

    TPlatformClient &Client() { return FClient; }
    TPhoneServices &PhoneServices() { return FServices; }
    // The phone registration dialog, once it has been shown.
    TFrmPhoneRegAccount *PhoneReg() const { return FPhoneReg; }

private:
    std::unique_ptr<IPlatformHost> FHost;
    TPlatformClient FClient;
    TSecLoginFlow FSecLogin;
    TLoginFlow FLogin;
    TPhoneServices FServices;
    TThirdPartyLoginFlow FThirdParty;
    QPointer<TFrmPhoneRegAccount> FPhoneReg;
};

} // namespace zelto
