#pragma once

#include "protocol/AccountRequests.h"
#include "protocol/uChangPwd.h"
#include "protocol/uGetBackPwd.h"
#include "protocol/uNewAccount.h"

#include <memory>

// The three classic account dialogs, each created when first opened (building them with the
// controller took 7-9 ms of the start) and reused: the register, change-password and recovery
// buttons open them over the main window, the gate's answers close them or give their confirm
// buttons back.
namespace zelto {

enum class TAccountDialog; // protocol/GateReplies.h

// The classic account dialogs answered by the login gate.
class IClassicAccountDialogs {
public:
    virtual ~IClassicAccountDialogs() = default;
    virtual void ShowNewAccount() = 0;
    virtual void ShowChangePwd() = 0;
    virtual void ShowGetBackPwd() = 0;
    // The login gate's answers close a dialog or give its confirm button back.
    virtual void CloseDialog(TAccountDialog dialog) = 0;
    virtual void EnableConfirm(TAccountDialog dialog) = 0;
};

class TClassicAccountDialogs final : public IClassicAccountDialogs {
public:
    TClassicAccountDialogs(IAccountRequests &requests, IAccountDialogsHost &host);

    void ShowNewAccount() override;  // modeless, on top
    void ShowChangePwd() override;   // modal
    void ShowGetBackPwd() override;  // modal
    void CloseDialog(TAccountDialog dialog) override;
    void EnableConfirm(TAccountDialog dialog) override;

    // The dialogs, created on first use.
    TFrmNewAccount &FrmNewAccount();
    TFRMChangePWD &FRMChangePWD();
    TfrmGetBackPwd &frmGetBackPwd();

private:
    // The dialog, when it has been created.
    QDialog *Created(TAccountDialog dialog) const;
    // Application-modal, without a nested event loop: the call returns at once.
    void ShowModal(QDialog &dialog);

    IAccountRequests &m_requests;
    IAccountDialogsHost &m_host;
    std::unique_ptr<TFrmNewAccount> m_newAccount;
    std::unique_ptr<TFRMChangePWD> m_changePwd;
    std::unique_ptr<TfrmGetBackPwd> m_getBackPwd;
};

} // namespace zelto
