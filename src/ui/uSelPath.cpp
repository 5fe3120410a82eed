/*
 * Lets the player choose the game client folder: the default button takes DefaultFolder, the
 * browse button asks Notifier for a folder, and either one stores the result in m_chosen and
 * accepts the dialog. No global state changes until ApplyChoice, which creates the folder, writes
 * it to the machine registry under the channel's value name, sets g_sBrelPath and clears the
 * pending choice. Each time the dialog is shown, its label shows the pending choice, or the
 * current g_sBrelPath when there is none.
 */
#include "ui/uSelPath.h"

#include "base/BrelPath.h"
#include "base/GameClient.h"
#include "base/Notifier.h"
#include "base/PathHelpers.h"
#include "base/Trace.h"

#include <QDebug>
#include <QDir>
#include <QLabel>
#include <QPushButton>

namespace zelto {
namespace {

// Adds "/" only when it is missing, so "D:/Game" and "D:/Game/" both give "D:/Game/".
QString WithTrailingSeparator(const QString &folder)
{
    return folder.endsWith(QLatin1Char('/')) ? folder : folder + QLatin1Char('/');
}

// The dialog's two lines go to the debugger output, not to the trace sink.
void DebuggerOutput(const QString &line) { qDebug().noquote() << line; }

} // namespace

TFrmSelPath::TFrmSelPath(QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::WindowStaysOnTopHint | Qt::CustomizeWindowHint | Qt::WindowTitleHint)
{
    setWindowTitle(QStringLiteral(u"游戏目录选择"));
    setFixedSize(517, 163);
    btndefault = new QPushButton(QStringLiteral(u"直接启动游戏"), this);
    btndefault->setGeometry(40, 30, 200, 60);
    QFont bold = btndefault->font();
    bold.setBold(true);
    bold.setPixelSize(18);
    btndefault->setFont(bold);
    btnselpath = new QPushButton(QStringLiteral(u"自定义游戏目录"), this);
    btnselpath->setGeometry(277, 30, 200, 60);
    // This text stays until showEvent finds a non-empty folder to display.
    lbpath = new QLabel(QStringLiteral("00"), this);
    lbpath->setGeometry(40, 110, 437, 30);
    connect(btndefault, &QPushButton::clicked, this, &TFrmSelPath::btndefaultClick);
    connect(btnselpath, &QPushButton::clicked, this, &TFrmSelPath::btnselpathClick);
}

void TFrmSelPath::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    const QString shown = ChosenOrCurrentFolder();
    // When both the choice and g_sBrelPath are empty, the label keeps its earlier text.
    if (!shown.isEmpty())
        lbpath->setText(QDir::toNativeSeparators(shown));
}

QString TFrmSelPath::ChosenOrCurrentFolder() const { return m_chosen.isEmpty() ? g_sBrelPath : m_chosen; }

QString TFrmSelPath::DefaultFolder() const
{
    if (IsGameClientDir(FDefaultPath))
        return FDefaultPath;
    // For example, FDefaultPath "D:/L/" with FChannel 3 gives "D:/L/GameClient3/".
    return WithTrailingSeparator(FDefaultPath + QStringLiteral("GameClient") + QString::number(FChannel));
}

void TFrmSelPath::btndefaultClick()
{
    m_chosen = DefaultFolder();
    DebuggerOutput(QStringLiteral(" TFrmSelPath.btndefaultClick g_sBrelPath = ") + m_chosen);
    accept();
}

void TFrmSelPath::btnselpathClick()
{
    const QString picked = Notifier().PickFolder(QStringLiteral(u"请选择下载客户端的目录"), QString());
    // A cancelled browse returns empty, which leaves m_chosen as it was and the dialog open. The
    // debugger line below still runs.
    if (!picked.isEmpty()) {
        m_chosen = WithTrailingSeparator(picked);
        accept();
    }
    DebuggerOutput(QStringLiteral(" TFrmSelPath.btnselpathClick g_sBrelPath = ") + ChosenOrCurrentFolder());
}

bool TFrmSelPath::ApplyChoice()
{
    if (m_chosen.isEmpty())
        return true;
    // mkpath also succeeds when the folder already exists. On failure m_chosen is kept, so a later
    // call tries again.
    if (!QDir().mkpath(m_chosen)) {
        Trace(QStringLiteral(u"无法创建目录 %1").arg(m_chosen));
        return false;
    }
    WriteMachineRegistry(TRegistryKind::rkString, QLatin1String(kClientFolderKey), ClientFolderValueName(FChannel), m_chosen);
    g_sBrelPath = m_chosen;
    // Clearing it makes a repeated call return true without writing the registry a second time.
    m_chosen.clear();
    return true;
}

} // namespace zelto
