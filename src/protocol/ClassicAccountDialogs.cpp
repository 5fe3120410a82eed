/*
 * Owns the three classic account dialogs, building each on its first request and reusing it
 * afterwards. The Show methods centre a dialog over the main window and show it. CloseDialog and
 * EnableConfirm act on a dialog only when it already exists, which they find through Created.
 */
#include "protocol/ClassicAccountDialogs.h"

#include "os/TickCount.h"
#include "protocol/GateReplies.h"

#include <QPushButton>

namespace zelto {

TClassicAccountDialogs::TClassicAccountDialogs(IAccountRequests &requests, IAccountDialogsHost &host)
    : m_requests(requests)
    , m_host(host)
{
}

TFrmNewAccount &TClassicAccountDialogs::FrmNewAccount()
{
    // Built on the first call and kept, so later calls return the same dialog object.
    if (!m_newAccount)
        m_newAccount = std::make_unique<TFrmNewAccount>(m_requests, os::TickCount);
    return *m_newAccount;
}

TFRMChangePWD &TClassicAccountDialogs::FRMChangePWD()
{
    if (!m_changePwd)
        m_changePwd = std::make_unique<TFRMChangePWD>(m_requests);
    return *m_changePwd;
}

TfrmGetBackPwd &TClassicAccountDialogs::frmGetBackPwd()
{
    if (!m_getBackPwd)
        m_getBackPwd = std::make_unique<TfrmGetBackPwd>(m_requests);
    return *m_getBackPwd;
}

QDialog *TClassicAccountDialogs::Created(TAccountDialog dialog) const
{
    switch (dialog) {
    case TAccountDialog::NewAccount: return m_newAccount.get();
    case TAccountDialog::ChangePwd: return m_changePwd.get();
    case TAccountDialog::GetBackPwd: return m_getBackPwd.get();
    }
    // Reached only with a value outside the three cases, which finds no dialog.
    return nullptr;
}

void TClassicAccountDialogs::ShowNewAccount()
{
    TFrmNewAccount &dialog = FrmNewAccount();
    m_host.CentreOverMainForm(dialog);
    // The server catalogue is passed on every opening, not only when the dialog is created.
    dialog.Initializa(&m_host.ServerInfo());
    dialog.show();
    dialog.raise();
}

void TClassicAccountDialogs::ShowChangePwd()
{
    TFRMChangePWD &dialog = FRMChangePWD();
    m_host.CentreOverMainForm(dialog);
    dialog.Initializa();
    // ShowModal returns at once, so this method returns while the dialog is still open.
    ShowModal(dialog);
}

void TClassicAccountDialogs::ShowGetBackPwd()
{
    TfrmGetBackPwd &dialog = frmGetBackPwd();
    m_host.CentreOverMainForm(dialog);
    ShowModal(dialog);
}

void TClassicAccountDialogs::ShowModal(QDialog &dialog)
{
    // Modality is set before show because Qt applies it when the window is shown.
    dialog.setWindowModality(Qt::ApplicationModal);
    dialog.show();
    dialog.raise();
    dialog.activateWindow();
}

void TClassicAccountDialogs::CloseDialog(TAccountDialog dialog)
{
    // A dialog never opened has nothing to close, so the call does nothing.
    if (QDialog *created = Created(dialog))
        created->close();
}

void TClassicAccountDialogs::EnableConfirm(TAccountDialog dialog)
{
    // A dialog not yet created starts with its button enabled.
    switch (dialog) {
    case TAccountDialog::NewAccount: if (m_newAccount) m_newAccount->sbOK->setEnabled(true); break;
    case TAccountDialog::ChangePwd: if (m_changePwd) m_changePwd->btnOK->setEnabled(true); break;
    case TAccountDialog::GetBackPwd: if (m_getBackPwd) m_getBackPwd->btnOK->setEnabled(true); break;
    }
}

} // namespace zelto
