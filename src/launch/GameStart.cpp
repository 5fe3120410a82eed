/*
 * Runs the player's game start on the user-interface thread. First it checks that a server is
 * chosen, that the current client is installed and that fewer clients are recorded than the
 * catalogue's MaxClient. It then builds the launch record, writes the environment file and starts
 * the client with the enciphered record as its one argument. Each failing step reports itself, in
 * a message box or on the host's status line, and ends the start. A started client's process id
 * joins RunningClients and the host ends the launcher.
 */
#include "launch/GameStart.h"

#include "base/BrelPath.h"
#include "base/GameClient.h"
#include "base/Notifier.h"
#include "base/PasswordCodec.h"
#include "base/RunningClients.h"
#include "base/Trace.h"
#include "catalog/uServerList.h"
#include "launch/GameEnvironment.h"
#include "launch/ProgramStartText.h"
#include "launch/WindowsProgramStart.h"
#include "platform/PlatformSession.h"

#include <QDir>

#include <exception>

namespace zelto {
namespace {

const QString kCaption = QStringLiteral(u"提示");

void Refuse(const QString &message) { Notifier().ShowMessage(message, kCaption, NoticeIcon::Error); }

} // namespace

const QString TGameStart::kNoServer = QStringLiteral(u"请先选择游戏区！");
const QString TGameStart::kMissingClient = QStringLiteral(u"客户端文件“%1”不存在，无法启动游戏");
const QString TGameStart::kIncompleteClient = QStringLiteral(u"客户端安装未完成，请等待更新完成或点击“修复客户端”");
const QString TGameStart::kUnreadableClient = QStringLiteral(u"无法读取游戏目录“%1”，请检查它的权限");
const QString TGameStart::kTooManyClients = QStringLiteral(u"不可打开更多的客户端！");
const QString TGameStart::kStartFailed = QStringLiteral(u"游戏启动失败.Error:");

void TGameStart::StartGame()
{
    const TSelectedServer server = FHost.SelectedServer();
    const QString executable = ClientLayout(CurrentClientKind()).executable;
    if (!ClientMayStart(server, executable))
        return;
    const TLaunchRecord record = BuildLaunchRecord(server, FHost.ServerInfo(), CurrentDisplaySettings());
    // The environment document is built from the platform session, so the user id is cleared only
    // after this write succeeds; a failed write leaves the session as it was.
    if (!WriteEnvironment(server))
        return;
    // Whatever happens next, a later start logs in afresh.
    PlatformSession().user_id.clear();
    StartClient(record, executable);
}

void TGameStart::Start360() { FHost.OpenFirstAidRun(); }

bool TGameStart::ClientMayStart(const TSelectedServer &server, const QString &executable)
{
    if (server.id == 0) {
        Refuse(kNoServer);
        return false;
    }
    Trace(QStringLiteral("开始启动游戏 "));
    // Every state other than Installed ends the check with a status-line error; Missing names the
    // executable and Unreadable names the client folder with native separators.
    switch (ClientInstallState(CurrentGameClient())) {
    case TClientInstall::Installed:
        break;
    case TClientInstall::Missing:
        FHost.Print(TMessageType::mtError, kMissingClient.arg(executable));
        return false;
    case TClientInstall::Incomplete:
        FHost.Print(TMessageType::mtError, kIncompleteClient);
        return false;
    case TClientInstall::Unreadable:
        FHost.Print(TMessageType::mtError, kUnreadableClient.arg(QDir::toNativeSeparators(g_sBrelPath)));
        return false;
    }
    // RunningClients holds the process ids that successful starts add; with MaxClient 2 and two
    // ids held, a third start is refused.
    if (RunningClients().size() >= FHost.ServerInfo().MaxClient) {
        Refuse(kTooManyClients);
        return false;
    }
    return true;
}

bool TGameStart::WriteEnvironment(const TSelectedServer &server)
{
    try {
        WriteGameEnvironment(FHost.Configuration(), server.id);
        return true;
    } catch (const std::exception &error) {
        // The client cannot play without its session; it is not started.
        Trace(QStringLiteral("WriteGameEnvironment: %1").arg(QString::fromStdString(error.what())));
        Refuse(QStringLiteral(u"无法写入游戏环境文件“%1”，游戏未启动").arg(EnvironmentFilePath(CurrentGameClient())));
        return false;
    }
}

void TGameStart::StartClient(const TLaunchRecord &record, const QString &executable)
{
    // The record's 764 bytes are enciphered into the text passed as the client's only argument;
    // GameCommandLine is built only for the trace.
    const QString argument = EncryptLaunchArgument(record.ToBytes());
    Trace(QStringLiteral("sCommandLine ") + GameCommandLine(g_sBrelPath, executable, argument));
    // On the Wine route the title names the prefix folder, and progress texts such as the
    // preparing notice reach the status line as normal messages.
    const TProgramRoad road { FHost.Configuration().sTitle.Text(),
                              [this](const QString &progress) { FHost.Print(TMessageType::mtNormal, progress); } };
    const os::TProgramStart start = StartProgram(g_sBrelPath + executable, { argument }, g_sBrelPath, road);
    if (!start.started) {
        Trace(QStringLiteral("CreateProcess: %1").arg(start.reason));
        FHost.Print(TMessageType::mtError, NotStartedText(kStartFailed, start));
        return;
    }
    // The decimal process id is what the MaxClient check counts on the next start.
    RunningClients().append(QString::number(start.processId));
    FHost.EndLauncher();
}

} // namespace zelto
