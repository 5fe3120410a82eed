/*
 * A dialog that lists the sub-accounts of a login answer and lets the player pick one. FEntries
 * keeps the entries, and each list line stores its index into them under kEntryRole. Selecting a
 * line writes that entry's username and small_id into the session. Confirm, a double-click or
 * Enter then passes the session's small_id to SecLoginParam, which starts the game and accepts the
 * dialog on success. A second page for adding a sub-account is built but its tab stays hidden.
 */
#include "platform/FSmallAccount.h"

#include "platform/PlatformHost.h"
#include "platform/PlatformSession.h"

#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

namespace zelto {
namespace {

constexpr int kClientWidth = 180;
constexpr int kClientHeight = 160;
constexpr int kLineHeight = 22;
constexpr int kConfirmHeight = 32;
constexpr int kConfirmFontPixels = 13;
// The item data role that holds a line's index into FEntries.
constexpr int kEntryRole = Qt::UserRole;

// The page for adding a sub-account: built like the others, never shown.
QWidget *AddSmallAccountPage()
{
    auto *page = new QWidget;
    auto *layout = new QVBoxLayout(page);
    layout->addWidget(new QLabel(QStringLiteral("小号昵称 :")));
    layout->addWidget(new QLineEdit);
    layout->addWidget(new QPushButton(QStringLiteral("添加小号")));
    layout->addStretch();
    return page;
}

} // namespace

TFrmSmallAccount::TFrmSmallAccount(TSecLoginFlow &secLogin, IPlatformHost &host, QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowSystemMenuHint
            | Qt::WindowCloseButtonHint | Qt::WindowStaysOnTopHint)
    , FSecLogin(secLogin)
    , FHost(host)
    , FPages(new QTabWidget(this))
    , FList(new QListWidget)
    , FConfirm(new QPushButton(QStringLiteral("确认登录游戏")))
{
    setObjectName(QStringLiteral("FrmSmallAccount"));
    setWindowTitle(QStringLiteral("可用账号选择"));
    setFixedSize(kClientWidth, kClientHeight);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(FPages);

    auto *loginPage = new QWidget;
    auto *pageLayout = new QVBoxLayout(loginPage);
    pageLayout->setContentsMargins(0, 0, 0, 0);
    pageLayout->setSpacing(0);
    FList->setUniformItemSizes(true);
    pageLayout->addWidget(FList);
    QFont font(QStringLiteral("微软雅黑"));
    font.setPixelSize(kConfirmFontPixels);
    FConfirm->setFont(font);
    FConfirm->setFixedHeight(kConfirmHeight);
    FConfirm->setAutoDefault(false); // Enter confirms only with a line selected
    pageLayout->addWidget(FConfirm);
    FPages->addTab(loginPage, QStringLiteral("登录"));
    FPages->addTab(AddSmallAccountPage(), QStringLiteral("添加小号"));
    // Tab 1 is the add-sub-account page; only the login page stays reachable.
    FPages->setTabVisible(1, false);

    // A click, or the arrow keys, choose a line. A click makes the line current before it
    // selects it, the keys the other way round: the selection is what counts.
    connect(FList, &QListWidget::itemSelectionChanged, this, [this] {
        // The list is single-selection, so at most the first of these items exists; an empty
        // selection passes null and leaves the session unchanged.
        const QList<QListWidgetItem *> selected = FList->selectedItems();
        SelectLine(selected.isEmpty() ? nullptr : selected.first());
    });
    // The first click of a double-click has already selected the line, so the session holds its
    // small_id by the time GotoSecLogin reads it.
    connect(FList, &QListWidget::itemDoubleClicked, this, [this] { GotoSecLogin(); });
    connect(FConfirm, &QPushButton::clicked, this, &TFrmSmallAccount::GotoSecLogin);
}

void TFrmSmallAccount::SelectSmaillAccount(const QList<TSmallInfo> &StrList)
{
    // Replaces the earlier entries; clearing the list empties the selection, which leaves the
    // session untouched.
    FEntries = StrList;
    FList->clear();
    for (qsizetype i = 0; i < FEntries.size(); ++i) {
        auto *line = new QListWidgetItem(FEntries[i].nickname, FList);
        // The line keeps its position in FEntries, so SelectLine can find the entry without
        // matching nicknames.
        line->setData(kEntryRole, int(i));
        line->setSizeHint(QSize(0, kLineHeight));
    }
    if (FList->count() == 0)
        return;
    // Making row 0 current also selects it, which fires the selection handler and puts the first
    // entry into the session; with no entries the session keeps whatever it held.
    FList->setCurrentRow(0);
}

void TFrmSmallAccount::SelectLine(QListWidgetItem *line)
{
    // A line that is current but not selected is ignored, so only a real selection changes the
    // chosen sub-account.
    if (!line || !line->isSelected())
        return;
    const TSmallInfo &entry = FEntries[line->data(kEntryRole).toInt()];
    TPlatformSession &session = PlatformSession();
    session.small_user_name = entry.username;
    session.small_id = entry.smallId;
}

void TFrmSmallAccount::GotoSecLogin()
{
    // Always uses the session's small_id, so the last selected line wins; on failure the dialog
    // stays open.
    if (!FSecLogin.SecLoginParam(PlatformSession().small_id))
        return;
    // The game is started before the dialog is accepted.
    FHost.StartGame();
    accept();
}

void TFrmSmallAccount::keyPressEvent(QKeyEvent *event)
{
    // All other keys, Escape included, get the default dialog handling.
    if (event->key() != Qt::Key_Return && event->key() != Qt::Key_Enter)
        return QDialog::keyPressEvent(event);
    // Enter does not reach QDialog, so it neither presses a default button nor closes the dialog;
    // it logs in only when the current line is also selected.
    if (FList->currentItem() && FList->currentItem()->isSelected())
        GotoSecLogin();
}

void TFrmSmallAccount::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    raise(); // top-most again each time it is shown
}

} // namespace zelto
