#pragma once

#include <QDialog>

class QLabel;
class QPushButton;

// The game-directory dialog: the default client folder, or one the player browses to. The
// choice takes effect when the settings dialog that opened it closes with OK (ApplyChoice):
// the folder is made, becomes the client folder and is remembered in the registry store for
// the next start. Both choices end with a path separator, as every user of the client folder
// expects.
namespace zelto {

class TFrmSelPath final : public QDialog {
    Q_OBJECT
public:
    explicit TFrmSelPath(QWidget *parent = nullptr);

    // The launcher's folder, with a trailing separator.
    QString FDefaultPath;
    // The channel number of the launcher's configuration; names the default client folder.
    int FChannel = 0;

    QPushButton *btndefault;
    QPushButton *btnselpath;
    QLabel *lbpath;

    void btndefaultClick();
    void btnselpathClick();

    // The launcher's own folder when the launcher runs inside the client (as the installed
    // copy does), else "GameClient" + channel beside the launcher, as the start-up pass makes it.
    QString DefaultFolder() const;
    // The folder chosen since the last ApplyChoice or ForgetChoice; empty when none was.
    QString ChosenFolder() const { return m_chosen; }
    // Makes the chosen folder (when there is one) the client folder; false, and nothing
    // changed, when it cannot be made.
    bool ApplyChoice();
    void ForgetChoice() { m_chosen.clear(); }

protected:
    void showEvent(QShowEvent *event) override;

private:
    QString ChosenOrCurrentFolder() const;

    QString m_chosen;
};

} // namespace zelto
