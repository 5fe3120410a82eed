#include "protocol/ClassicAccountDialogs.h"

#include "os/TickCount.h"
#include "protocol/GateReplies.h"

#include <QPushButton>

namespace zelto {

TClassicAccountDialogs::TClassicAccountDialogs(IAccountRequests &requests, IAccountDialogsHost &host)
    : FrmNewAccount(requests, os::TickCount)
    , FRMChangePWD(requests)
    , frmGetBackPwd(requests)
    , m_host(host)
{
}

void TClassicAccountDialogs::ShowNewAccount()
{
    m_host.CentreOverMainForm(FrmNewAccount);
    FrmNewAccount.Initializa(&m_host.ServerInfo());
    FrmNewAccount.show();
    FrmNewAccount.raise();
}

void TClassicAccountDialogs::ShowChangePwd()
{
    m_host.CentreOverMainForm(FRMChangePWD);
    FRMChangePWD.Initializa();
    ShowModal(FRMChangePWD);
}

void TClassicAccountDialogs::ShowGetBackPwd()
{
    m_host.CentreOverMainForm(frmGetBackPwd);
    ShowModal(frmGetBackPwd);
}

void TClassicAccountDialogs::ShowModal(QDialog &dialog)
{
    dialog.setWindowModality(Qt::ApplicationModal);
    dialog.show();
    dialog.raise();
    dialog.activateWindow();
}

void TClassicAccountDialogs::CloseDialog(TAccountDialog dialog)
{
    switch (dialog) {
    case TAccountDialog::NewAccount: FrmNewAccount.close(); break;
    case TAccountDialog::ChangePwd: FRMChangePWD.close(); break;
    case TAccountDialog::GetBackPwd: frmGetBackPwd.close(); break;
    }
}

void TClassicAccountDialogs::EnableConfirm(TAccountDialog dialog)
{
    switch (dialog) {
    case TAccountDialog::NewAccount: FrmNewAccount.sbOK->setEnabled(true); break;
    case TAccountDialog::ChangePwd: FRMChangePWD.btnOK->setEnabled(true); break;
    case TAccountDialog::GetBackPwd: frmGetBackPwd.btnOK->setEnabled(true); break;
    }
}

} // namespace zelto
