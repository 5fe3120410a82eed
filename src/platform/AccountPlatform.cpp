/*
 * Builds the account platform's flows over one request client made from the host's configuration.
 * It forwards the interface's calls to the login, phone and third-party flows, or to the
 * deployment settings.
 */
#include "platform/AccountPlatform.h"

#include "deploy/Deployment.h"

namespace zelto {

// Members are built in declaration order, so FHost is set before FClient reads its configuration,
// and each flow receives the client and the flows built before it.
TAccountPlatform::TAccountPlatform(std::unique_ptr<IPlatformHost> host)
    : FHost(std::move(host))
    , FClient(TPlatformContext{FHost->Configuration()})
    , FSecLogin(FClient)
    , FLogin(FClient, FSecLogin, *FHost)
    , FServices(FClient, *FHost)
    , FThirdParty(FClient, FServices, *FHost)
{
}

// FPhoneReg is a QPointer, so it is null when the dialog is already gone, and the delete then does
// nothing.
TAccountPlatform::~TAccountPlatform() { delete FPhoneReg; }

void TAccountPlatform::ShowPhoneReg()
{
    // The dialog is created on first use only, so later calls show the same instance again.
    if (!FPhoneReg)
        FPhoneReg = new TFrmPhoneRegAccount(FServices, FHost->MainForm());
    FHost->CentreOverMainForm(*FPhoneReg);
    FPhoneReg->show();
    FPhoneReg->raise();
}

void TAccountPlatform::PhoneLbMouseDown()
{
    // The result is dropped, because the request reports its own failure.
    FServices.PhoneCodeParam(kPhoneCodeLogin, FHost->AccountText());
}

bool TAccountPlatform::PhoneCodeParam(int kind, const QString &phoneNumber)
{
    return FServices.PhoneCodeParam(kind, phoneNumber);
}

bool TAccountPlatform::ChangePasswdParam(const QString &sAccount, const QString &sPasswd1, const QString &sCode,
    const QString &sPasswd2)
{
    return FServices.ChangePasswdParam(sAccount, sPasswd1, sCode, sPasswd2);
}

bool TAccountPlatform::PhoneRegAccountParam(const QString &phoneNumber, const QString &code, const QString &idNumber,
    const QString &realName, const QString &password, const QString &userName)
{
    return FServices.PhoneRegAccountParam(phoneNumber, code, idNumber, realName, password, userName);
}

bool TAccountPlatform::QQLoginOffered() const { return deploy::QQLoginOffered(); }
bool TAccountPlatform::WeChatLoginOffered() const { return deploy::WeChatLoginOffered(); }

} // namespace zelto
