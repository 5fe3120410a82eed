/*
 * Implements the application controller that the skin's controls and the subsystems talk to.
 * Construction loads the local settings, sets up the timers and binds the subsystems. Open waits
 * for the main window's first paint, or one second, before starting the start-up pass. That pass
 * reads the server catalogue, installs updates, and loads settings and resolutions; when the
 * catalogue was read, it also starts the download, self-update and update passes. Player actions
 * go to a subsystem through Forward or Ask, while status text and progress are written straight
 * into the skin's labels and bars, found by class name.
 */
#include "app/uLogin.h"

#include "base/Resolutions.h"
#include "base/Termination.h"
#include "base/Trace.h"
#include "launch/GameStart.h"
#include "os/TickCount.h"
#include "os/UrlOpener.h"
#include "platform/AccountPlatform.h"
#include "protocol/ClassicAccountDialogs.h"
#include "ui/PictureButtons.h"
#include "ui/ServerItemData.h"
#include "ui/uGameSetting.h"
#include "ui/uMainFrm.h"
#include "update/DownManager.h"
#include "update/StartupUpdates.h"

#include <QApplication>

#include <algorithm>
#include <limits>

namespace zelto {

const QString TuClientApp::kNotAvailable = QStringLiteral(u"该功能暂未开放");
const QString TuClientApp::kSpeedWarning = QStringLiteral(u"发现系统速度不正常，请勿使用加速软件");

namespace {

// Both start-up timers fire after 10 ms, so the start-up pass runs from the event loop rather than
// inside the call that starts it.
constexpr int kStartupTimerMs = 10;
constexpr int kFirstPaintWaitMs = 1000;
constexpr int kPhoneCountdownTickMs = 1000;
constexpr int kQueryPollMs = 3000;
constexpr quint32 kPhoneCountdownMs = 60000;
// Polling stops once more than 59 999 ms have passed since QueryTickCount. With a tick every 3000
// ms, the ticks up to 57 000 ms after it send a query and the tick at 60 000 ms stops the timer.
constexpr quint32 kQueryPollLimitMs = 59999;

// Negative values become 0 and values above the int range become its maximum; e.g. a total of 5
// 000 000 000 shows as 2 147 483 647.
int ClampToInt(qint64 value) { return int(std::clamp<qint64>(value, 0, std::numeric_limits<int>::max())); }

} // namespace

TuClientApp::TuClientApp(const TLauncherConfiguration &configuration)
    : m_configuration(configuration)
    , m_localSettings(configuration.sTitle.Text())
    , m_catalogue(FServerInfo, *this)
{
    m_localSettings.LoadSettings();
    m_localSettings.LoadServerListCache();
    g_nSID = 0; // taken up again when a server list is loaded, which loads the settings anew
    for (QTimer *timer : { &FTimer, &FMiniDownTimer })
        timer->setInterval(kStartupTimerMs);
    FMiniTimer.setInterval(kPhoneCountdownTickMs);
    FTimerQuyery.setInterval(kQueryPollMs);
    connect(&FTimer, &QTimer::timeout, this, &TuClientApp::StartupPass);
    connect(&FMiniTimer, &QTimer::timeout, this, &TuClientApp::PhoneCountdownTick);
    connect(&FTimerQuyery, &QTimer::timeout, this, &TuClientApp::QueryPollTick);

    // Bound once the timers are set up, since the subsystems receive this controller.
    BindSubsystems(*this, m_subsystems);

    // The speed monitor belongs to the application, like the windows.
    m_kernelMonitor = new TDMKernelMonitor(QCoreApplication::instance());
    m_kernelMonitor->SetKernelEvent([this](int code) { HandleKernelEvent(code); });
    // The global is set last, once the object is complete, and cleared first in the destructor, so
    // nothing reaches a half-destroyed controller through it.
    g_ClientApp = this;
}

TuClientApp::~TuClientApp()
{
    g_ClientApp = nullptr;
    SaveSettings();
    // Deleting the monitor removes it from the application's children, so the application does not
    // delete it again, and its kernel-event callback into this controller goes with it.
    delete m_kernelMonitor;
}

void TuClientApp::Open()
{
    // The start-up pass waits for the window's first paint, so that nothing the first paint
    // does not need (catalogue requests, the notice page's browser engine) competes with it;
    // a window that is not painted soon does not hold it up.
    if (FMainForm) {
        // The first paint and the one-second timer both call BeginStartupPass; whichever comes
        // first starts the pass, and the other finds it already begun.
        connect(FMainForm, &TMainForm::FirstPainted, this, &TuClientApp::BeginStartupPass, Qt::SingleShotConnection);
        QTimer::singleShot(kFirstPaintWaitMs, this, &TuClientApp::BeginStartupPass);
    } else {
        BeginStartupPass();
    }
    const QString account = g_sAccount;
    if (!EditID || account.isEmpty())
        return;
    // The help text is cleared before the remembered account is filled in.
    EditID->SetHelpText(QString());
    EditID->setText(account);
    if (EditPW)
        EditPW->clear(); // no session password exists before the first login
}

void TuClientApp::BindPage(TuURLKind kind, const QString &address)
{
    switch (kind) {
    case TuURLKind::ukHomePage:
        sHomePage = address;
        Trace(QStringLiteral("sHomePage (%1)").arg(address));
        break;
    case TuURLKind::ukPayPage:
        sPayPage = address;
        Trace(QStringLiteral("sPayPage (%1)").arg(address));
        break;
    case TuURLKind::ukContactPage:
        sContactPage = address;
        Trace(QStringLiteral("sContactPage (%1)").arg(address));
        break;
    // Custom pages have no field here and are ignored.
    case TuURLKind::ukCustom:
        break;
    }
}

void TuClientApp::BindServerTree(TuTreeView &tree)
{
    // The tree refuses selection changes while FAtCheckVer is set; the start-up pass clears it at
    // its end.
    tree.SetSelectionLocked([this] { return FAtCheckVer; });
    connect(&tree, &QTreeWidget::currentItemChanged, this, [this](QTreeWidgetItem *node) { TreeChangeNode(node); });
    connect(&tree, &TuTreeView::MouseDown, this, &TuClientApp::TreeMouseDown);
    TreeView = &tree;
}

void TuClientApp::BindServerCombobox(TuServerCombobox &box)
{
    connect(&box, &QComboBox::activated, this, [this, &box] { ServerComboboxChange(&box); });
}

void TuClientApp::BindResolutionCombobox(TuResolutionCombobox &box)
{
    // Only the player's choices count, not the launcher filling the list.
    connect(&box, &QComboBox::activated, this, [this, &box] { ResolutionComboboxChange(box); });
    // Kept so that ToggleResolutionDropDown can open or close this box's list.
    ResolutionCombobox = &box;
}

void TuClientApp::BindPhoneButton(TuPhoneBtn &button)
{
    PhoneBtn = &button;
    connect(&button, &TuPhoneBtn::MouseDown, this, [this] { PhoneLbMouseDown(); });
}

void TuClientApp::SkinBound()
{
    // When a login exchange is bound with the skin, the password or phone mode is set at once.
    if (LoginExchange)
        SetLoginPasswd();
}

void TuClientApp::ConnectPendingServer()
{
    if (!AutoConnectPending)
        return;
    // The flag is cleared before connecting, so a pending connection is tried at most once; it is
    // simply dropped when there is no tree.
    AutoConnectPending = false;
    if (TreeView)
        ConnectServer(TreeView->SelectedNode());
}

void TuClientApp::BeginStartupPass()
{
    // std::exchange returns the old value, so only the first call starts FTimer.
    if (!std::exchange(FStartupPassBegun, true))
        FTimer.start();
}

void TuClientApp::StartupPass()
{
    // Stopping the timer first makes the pass run only once per start.
    FTimer.stop();
    const TCatalogueAddresses addresses { m_configuration.ServerListURL.Text(),
        m_configuration.ServerListURL2.Text(), m_configuration.ServerListURL3.Text() };
    // The catalogue's result decides below whether downloads, self-update and speed monitoring
    // begin.
    const bool catalogue = m_catalogue.CheckServerInfo(addresses);
    if (ApplicationTerminationRequested()) {
        FAtCheckVer = false; // the player closed the launcher meanwhile: nothing more is begun
        return;
    }
    // Updates are installed into the client folder before the settings are loaded, with or without
    // a catalogue.
    if (m_subsystems.startupUpdates)
        m_subsystems.startupUpdates->InstallIntoClientFolder();
    LoadSettings();
    if (FMainForm) {
        QList<IResolutionBox *> boxes;
        for (TuControl *control : SkinControlsOf(*FMainForm)) {
            // Boxes are picked by skin class name, and that match is what the static_cast relies
            // on.
            if (IsSkinClass(&control->Widget(), QLatin1StringView("TuResolutionCombobox")))
                boxes.append(static_cast<TuResolutionCombobox *>(&control->Widget()));
        }
        LoadResolutions(boxes);
    }
    if (catalogue) {
        DoHttp();
        IStartupUpdates *updates = m_subsystems.startupUpdates.get();
        // A true result requests termination and returns at once, before FAtCheckVer is cleared.
        if (updates && updates->UpdateMySelf()) {
            RequestApplicationTermination();
            return;
        }
        if (updates) {
            updates->CreateDesktopShortcut();
            updates->RunUpdatePasses();
        }
        if (FServerInfo.EnabledMini)
            FMiniTimer.start();
        else
            FMiniTimer.stop();
        // Speed monitoring is turned on only after a catalogue was read.
        m_kernelMonitor->SetSpeed(true);
    }
    // Cleared whether or not the catalogue was read, which unlocks the server tree.
    FAtCheckVer = false;
}

void TuClientApp::ReportNotAvailable() { Print(TMessageType::mtWaringin, kNotAvailable); }

void TuClientApp::StartGame()
{
    // When the platform takes over the start with its own login, the game is not started here.
    if (m_subsystems.platform && m_subsystems.platform->LoginBeforeStart())
        return;
    Forward(m_subsystems.gameStart, [](IGameStart &start) { start.StartGame(); });
}

void TuClientApp::CloseLauncher()
{
    // The socket is closed only while the gate is connected; termination is requested either way.
    if (m_subsystems.gate && m_subsystems.gate->Connected())
        m_subsystems.gate->CloseSocket();
    RequestApplicationTermination();
}

void TuClientApp::ShowNewAccount()
{
    Forward(m_subsystems.accountDialogs, [](IClassicAccountDialogs &dialogs) { dialogs.ShowNewAccount(); });
}

void TuClientApp::ShowChangePwd()
{
    Forward(m_subsystems.accountDialogs, [](IClassicAccountDialogs &dialogs) { dialogs.ShowChangePwd(); });
}

void TuClientApp::ShowGetBackPwd()
{
    Forward(m_subsystems.accountDialogs, [](IClassicAccountDialogs &dialogs) { dialogs.ShowGetBackPwd(); });
}

void TuClientApp::OpenURL(const QString &address)
{
    if (!os::OpenUrlInBrowser(address))
        Trace(QStringLiteral("无法打开网址 %1").arg(address));
}

void TuClientApp::ShowSettings()
{
    if (!FrmSetting)
        return;
    // The dialog is centred and filled from the configuration before it opens, and the settings
    // are saved only when it ends with its OK result.
    CentreOverMainForm(*FrmSetting);
    FrmSetting->LoadConfig();
    if (FrmSetting->exec() == TFrmSetting::kOkResult)
        SaveSettings();
}

void TuClientApp::LoadSettings() { m_localSettings.LoadSettings(); }

void TuClientApp::SaveSettings()
{
    // A failed write is only traced, and the destructor's save behaves the same way.
    if (!m_localSettings.SaveSettings())
        Trace(QStringLiteral(u"无法写入设置文件 %1").arg(m_localSettings.SettingsFileName()));
}

void TuClientApp::SaveServerListCache() { m_localSettings.SaveServerListCache(); }

void TuClientApp::OpenRepair()
{
    // Repair and normal runs go to the same downloader call, differing only in the run kind.
    Forward(m_subsystems.downloader, [](IClientDownloader &downloader) { downloader.OpenDown(IClientDownloader::kRepairRun); });
}

void TuClientApp::DoHttp()
{
    Forward(m_subsystems.downloader, [](IClientDownloader &downloader) { downloader.OpenDown(IClientDownloader::kNormalRun); });
}

void TuClientApp::ToggleResolutionDropDown()
{
    if (ResolutionCombobox)
        ResolutionCombobox->SetDroppedDown(!ResolutionCombobox->DroppedDown());
}

void TuClientApp::ShowPhoneReg()
{
    Forward(m_subsystems.platform, [](IAccountPlatform &platform) { platform.ShowPhoneReg(); });
}

void TuClientApp::SetLoginPasswd()
{
    if (LoginExchange)
        PasswordLogin = LoginExchange->Check();
    if (PhoneBtn)
        PhoneBtn->setVisible(!PasswordLogin);
}

void TuClientApp::LoginQueryQQandWXUrl(int kind)
{
    Forward(m_subsystems.platform, [kind](IAccountPlatform &platform) { platform.LoginQueryQQandWXUrl(kind); });
}

void TuClientApp::Start360()
{
    Forward(m_subsystems.gameStart, [](IGameStart &start) { start.Start360(); });
}

void TuClientApp::Print(TMessageType type, const QString &message)
{
    if (!FMainForm)
        return;
    // Every TuInfLable in the skin gets the message in the colour of its type; without a main form
    // nothing is shown.
    const QColor colour = ColorFromTColor(StatusColour(type));
    for (TuControl *control : SkinControlsOf(*FMainForm)) {
        if (!IsSkinClass(&control->Widget(), QLatin1StringView("TuInfLable")))
            continue;
        auto &label = static_cast<TuInfLable &>(control->Widget());
        SetTextColour(label, colour);
        label.setText(message);
    }
}

void TuClientApp::PrintEx(const TUpdateItem *, const QString &message) { Print(TMessageType::mtNormal, message); }

void TuClientApp::PrepareOverallBars(int count)
{
    if (!FMainForm)
        return;
    for (TuControl *control : SkinControlsOf(*FMainForm)) {
        if (!IsSkinClass(&control->Widget(), QLatin1StringView("TuAllProgressBar")))
            continue;
        auto &bar = static_cast<TuProgressBar &>(control->Widget());
        // Each overall bar found by class gets the range 0 to the count and starts at 0.
        bar.SetMin(0);
        bar.SetMax(count);
        bar.SetPosition(0);
    }
}

void TuClientApp::DoFileBegin()
{
    if (!FTuCurProgressBar)
        return;
    FTuCurProgressBar->SetMin(0);
    FTuCurProgressBar->SetMax(100);
    FTuCurProgressBar->SetPosition(0);
}

void TuClientApp::DoProgress(qint64 total, qint64 done)
{
    if (!FTuCurProgressBar)
        return;
    // Example: a total of 2048 with 512 done sets the range 0 to 2048 and the position to 512.
    FTuCurProgressBar->SetMin(0);
    FTuCurProgressBar->SetMax(int(ClampToInt(total)));
    FTuCurProgressBar->SetPosition(int(ClampToInt(done)));
}

void TuClientApp::DoFileEnd()
{
    // The current bar is filled to its maximum and the overall bar moves on by one.
    if (FTuCurProgressBar)
        FTuCurProgressBar->SetPosition(FTuCurProgressBar->Max());
    if (FTuAllProgressBar)
        FTuAllProgressBar->SetPosition(FTuAllProgressBar->Position() + 1);
}

void TuClientApp::DoBeginUpdateItem(qint64 total)
{
    if (!FTuCurProgressBar)
        return;
    FTuCurProgressBar->SetMin(0);
    FTuCurProgressBar->SetMax(int(ClampToInt(total)));
}

void TuClientApp::DoEndUpdateItem()
{
    if (FTuAllProgressBar)
        FTuAllProgressBar->SetPosition(FTuAllProgressBar->Position() + 1);
}

void TuClientApp::FillServerTree()
{
    if (WebBrowser) {
        // The notice browser is silenced and kept from opening new windows before it loads its
        // start page.
        WebBrowser->SetSilent(true);
        WebBrowser->SetRefuseNewWindows(true);
        WebBrowser->NavigateToStart();
    }
    int servers = 0;
    if (TreeView) {
        // Painting is held off while the tree is rebuilt, and turned back on after expandAll.
        TreeView->setUpdatesEnabled(false);
        TreeView->clear();
        QTreeWidgetItem *heading = nullptr;
        QTreeWidgetItem *firstServer = nullptr;
        QTreeWidgetItem *remembered = nullptr;
        for (const TServerTreeLine &line : ServerTreeOrder(FServerInfo.ServerList)) {
            // Lines come in tree order: a line without a server is a heading, and the servers
            // after it become its children.
            if (!line.Server) {
                heading = new QTreeWidgetItem(TreeView, { line.Heading });
                continue;
            }
            auto *node = new QTreeWidgetItem(heading, { line.Server->DisplayName + line.Server->StateText() });
            node->setData(0, kServerRole, ServerItemData(line.Server));
            ++servers;
            if (!firstServer)
                firstServer = node;
            // A server id that is not a decimal number never matches the remembered one.
            bool decimal = false;
            // A g_nSID of 0 means no server is remembered. A Srvid of "12" matches 12, while "12a"
            // fails the conversion and never matches.
            if (g_nSID != 0 && line.Server->Srvid.toInt(&decimal) == g_nSID && decimal)
                remembered = node;
        }
        // The remembered server wins over the first one; with neither, no node is selected.
        QTreeWidgetItem *defaultNode = remembered ? remembered : firstServer;
        TreeView->expandAll();
        TreeView->setUpdatesEnabled(true);
        if (TreeView->topLevelItemCount() > 0) {
            SetButtonsEnabled(false);
            if (defaultNode) {
                // The server's heading is scrolled to the top so that its whole group shows.
                TreeView->scrollToItem(defaultNode->parent(), QAbstractItemView::PositionAtTop);
                TreeView->setCurrentItem(defaultNode);
            }
            // At start-up the client update has the tree disabled when the server list
            // arrives: the connection is made once the tree takes a choice again.
            m_connectionOwed = !TreeView->isEnabled();
            if (!m_connectionOwed)
                AutoConnectPending = true;
        }
    }
    // Emitted also when there is no tree, with a count of 0.
    emit ServerTreeFilled(servers);
}

void TuClientApp::SetServerTreeEnabled(bool enabled)
{
    if (!TreeView)
        return;
    TreeView->setEnabled(enabled);
    // Re-enabling the tree turns an owed connection into a pending one, which ConnectPendingServer
    // then makes.
    if (enabled && m_connectionOwed) {
        m_connectionOwed = false;
        AutoConnectPending = true;
    }
}

const TServerItem *TuClientApp::ServerOfNode(const QTreeWidgetItem &node)
{
    return ServerItemOf(FServerInfo.ServerList, node.data(0, kServerRole));
}

void TuClientApp::SetButtonsEnabled(bool enabled)
{
    if (!FMainForm)
        return;
    const IAccountPlatform *platform = m_subsystems.platform.get();
    for (TuControl *control : SkinControlsOf(*FMainForm)) {
        QWidget &widget = control->Widget();
        const bool gated = IsSkinClass(&widget, QLatin1StringView("TuStartBtton"))
            || IsSkinClass(&widget, QLatin1StringView("TuGetBackPassButton"))
            || IsSkinClass(&widget, QLatin1StringView("TuRegisterButton"))
            || IsSkinClass(&widget, QLatin1StringView("TuChangePassButton"));
        // The QQ and WeChat buttons count only while the platform offers those logins.
        const bool thirdParty = platform
            && ((IsSkinClass(&widget, QLatin1StringView("TuQQBtton")) && platform->QQLoginOffered())
                || (IsSkinClass(&widget, QLatin1StringView("TuWeiXinBtton")) && platform->WeChatLoginOffered()));
        // A button busy with its own call (the start button during the login) takes the
        // gate's state when the call ends.
        auto *button = dynamic_cast<TPictureButton *>(&widget);
        if (button && (gated || thirdParty))
            button->SetEnabledState(enabled);
        // When the buttons are being disabled and an offered QQ or WeChat button is among them,
        // the query polling stops.
        if (thirdParty && !enabled)
            FTimerQuyery.stop();
    }
}

void TuClientApp::PhoneLbMouseDown()
{
    Forward(m_subsystems.platform, [](IAccountPlatform &platform) { platform.PhoneLbMouseDown(); });
}

void TuClientApp::HandleKernelEvent(int code)
{
    // Only these two deviation codes produce the warning; any other code is ignored.
    if (code == TDMKernelMonitor::kDeviationCode || code == TDMKernelMonitor::kRepeatedDeviationCode)
        Print(TMessageType::mtError, kSpeedWarning);
}

void TuClientApp::ConnectServer(QTreeWidgetItem *node)
{
    Forward(m_subsystems.gate, [node](IGateSession &gate) { gate.ConnectServer(node); });
}

void TuClientApp::TreeMouseDown(Qt::MouseButton button, Qt::KeyboardModifiers shift, QPoint position)
{
    Forward(m_subsystems.gate, [=](IGateSession &gate) { gate.TreeMouseDown(button, shift, position); });
}

void TuClientApp::TreeChangeNode(QTreeWidgetItem *node)
{
    // Nothing happens here when no gate is bound.
    if (m_subsystems.gate)
        m_subsystems.gate->TreeChangeNode(node);
}

void TuClientApp::ServerComboboxChange(QComboBox *sender)
{
    // A choice made after the start-up pass cancels the connection the tree still owed.
    if (!FAtCheckVer)
        m_connectionOwed = false; // the player chose a server meanwhile
    Forward(m_subsystems.gate, [sender](IGateSession &gate) { gate.ServerComboboxChange(sender); });
}

bool TuClientApp::PhoneCodeParam(int kind, const QString &phoneNumber)
{
    return Ask(m_subsystems.platform, [&](IAccountPlatform &platform) { return platform.PhoneCodeParam(kind, phoneNumber); });
}

bool TuClientApp::ChangePasswdParam(const QString &sAccount, const QString &sPasswd1, const QString &sCode,
    const QString &sPasswd2)
{
    return Ask(m_subsystems.platform,
        [&](IAccountPlatform &platform) { return platform.ChangePasswdParam(sAccount, sPasswd1, sCode, sPasswd2); });
}

bool TuClientApp::PhoneRegAccountParam(const QString &phoneNumber, const QString &code, const QString &idNumber,
    const QString &realName, const QString &password, const QString &userName)
{
    return Ask(m_subsystems.platform, [&](IAccountPlatform &platform) {
        return platform.PhoneRegAccountParam(phoneNumber, code, idNumber, realName, password, userName);
    });
}

void TuClientApp::SendGetBackPassWord(const QString &account, const QString &, const QString &, const QString &,
    const QString &, const QString &, const QString &)
{
    // Only the account is traced; the other arguments are not used.
    Trace(QStringLiteral(u"找回密码 %1").arg(account));
}

void TuClientApp::ResolutionComboboxChange(TuResolutionCombobox &box)
{
    zelto::ResolutionComboboxChange(box.currentIndex(), box.currentText());
}

void TuClientApp::StartPhoneCountdown()
{
    // The deadline is 60 s from now on the tick count.
    PhoneTickCount = os::TickCount() + kPhoneCountdownMs;
    FMiniTimer.start();
}

void TuClientApp::PhoneCountdownTick()
{
    const quint32 now = os::TickCount();
    if (PhoneBtn)
        PhoneBtn->setText(QString::number((PhoneTickCount - now) / 1000) + QStringLiteral(u"秒后"));
    // Once the deadline has passed, the timer stops and the button is re-enabled with its hint as
    // its text.
    if (PhoneTickCount < now) {
        FMiniTimer.stop();
        if (PhoneBtn) {
            PhoneBtn->setEnabled(true);
            PhoneBtn->setText(PhoneBtn->Hint());
        }
    }
}

void TuClientApp::QueryPollTick()
{
    if (os::TickCount() - QueryTickCount > kQueryPollLimitMs) {
        FTimerQuyery.stop();
        return;
    }
    Forward(m_subsystems.platform, [](IAccountPlatform &platform) { platform.LoginQueryQQandWXQuery(); });
}

void TuClientApp::CentreOverMainForm(QWidget &dialog) const
{
    if (!FMainForm)
        return;
    const QRect main = FMainForm->geometry();
    // Example: for a main window at (100, 50) sized 800 by 600, a 400 by 300 dialog is placed at
    // (300, 200).
    dialog.move(main.left() + (main.width() - dialog.width()) / 2,
        main.top() + (main.height() - dialog.height()) / 2);
}

} // namespace zelto
