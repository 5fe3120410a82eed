/*
 * Drives one gate connection, from a choice in the server tree or combo box through the token
 * handshake to showing account replies. A server choice disables the host's buttons, resolves the
 * address, sets the selected-server globals and opens the socket. The socket callbacks then update
 * the connected, trying and token-needed flags, and they re-enable the buttons only once
 * connected. After each (re)connect the first complete piece of received text is taken as the
 * token challenge and everything after it as gate frames. Outgoing frames carry a counter digit
 * that advances only when a frame is actually sent.
 */
#include "protocol/GateSession.h"

#include "base/LocalSettings.h"
#include "base/Notifier.h"
#include "base/Trace.h"
#include "catalog/uServerList.h"
#include "os/TickCount.h"
#include "protocol/ClassicAccountDialogs.h"
#include "protocol/EDcode.h"
#include "protocol/GateReplies.h"
#include "protocol/GateToken.h"
#include "protocol/SelectedServer.h"
#include "ui/ServerItemData.h"
#include "ui/ServerTree.h"

#include <QComboBox>

namespace zelto {
namespace {

const QString kChooseServer = QStringLiteral(u"请选择服务器...");
const QString kConnecting = QStringLiteral(u"正在连接服务器");
const QString kServerGood = QStringLiteral(u"服务器状态良好");
const QString kConnectionLost = QStringLiteral(u"服务器连接断开");
const QString kServerClosed = QStringLiteral(u"服务器已关闭");
const QString kCannotConnect = QStringLiteral(u"无法连接服务器");
const QString kConnectionFault = QStringLiteral(u"服务器连接异常");

} // namespace

TGateSession::TGateSession(IStatusLine &statusLine, IGateHost &host, int connectDeadlineMs)
    : m_statusLine(statusLine)
    , m_host(host)
    , m_connectDeadlineMs(connectDeadlineMs)
    , FClientSocket(connectDeadlineMs)
{
    // Each socket callback runs one handler below; the handlers share the connection flags and the
    // receive buffer.
    FClientSocket.OnConnect = [this] { SocketConnect(); };
    FClientSocket.OnDisconnect = [this] { SocketDisconnect(); };
    FClientSocket.OnError = [this](int errorCode) { SocketError(errorCode); };
    FClientSocket.OnRead = [this] { SocketRead(); };
}

void TGateSession::ConnectServer(QTreeWidgetItem *node)
{
    Trace(QStringLiteral("TreeMouseDown 2 "));
    Trace(QStringLiteral("TreeMouseDown 3 "));
    Trace(QStringLiteral("TreeMouseDown 4 "));
    // Buttons go off first; every early return below except the already-connected one leaves them
    // off until SocketConnect turns them on.
    m_host.SetButtonsEnabled(false);
    TServerItem *server = node ? ServerItemOf(m_host.ServerInfo().ServerList, node->data(0, kServerRole)) : nullptr;
    if (RefuseIncompleteServer(server))
        return;
    if (FTryConnecting)
        FClientSocket.Close();

    // One entry per host caches the address, so a host is resolved once per run unless resolution
    // came back empty, in which case the next choice resolves again.
    TServerConnectInfo *entry = FConnectList.GetServer(server->Host);
    if (!entry) {
        entry = &FConnectList.AddDomain(server->Host);
        entry->FPort = server->Port;
    }
    if (entry->FIP.isEmpty()) {
        Trace(QStringLiteral(u"开始解析服务器IP %1").arg(server->Host));
        entry->FIP = ResolveHostAddress(server->Host, m_connectDeadlineMs);
        entry->FConnect = true;
        entry->FLastConnect = os::TickCount();
        server->IP = server->Host;
        Trace(QStringLiteral(u"成功解析服务器IP %1").arg(entry->FIP));
    }
    // Choosing the server already connected keeps the connection; an empty socket address never
    // counts as a match.
    if (FConnected && !FClientSocket.Address.isEmpty() && FClientSocket.Address == entry->FIP
        && FClientSocket.Port == server->Port) {
        Trace(QStringLiteral(u"无需重复连接服务器 %1:%2").arg(entry->FIP, QString::number(server->Port)));
        m_host.SetButtonsEnabled(true);
        return;
    }
    Trace(QStringLiteral("TreeMouseDown 9 %1").arg(server->Host));
    SelectServer(*server, entry->FIP);
    OpenConnection(entry->FIP, server->Port);
    Trace(QStringLiteral("TreeMouseDown SrvID=%1").arg(g_nServerID));
}

void TGateSession::TreeMouseDown(Qt::MouseButton, Qt::KeyboardModifiers, QPoint position)
{
    Trace(QStringLiteral("TreeMouseDown 1 "));
    TuTreeView *tree = m_host.ServerTree();
    if (!tree) {
        Trace(QStringLiteral("TreeMouseDown TreeView = nil"));
        return;
    }
    if (QTreeWidgetItem *node = tree->itemAt(position))
        ConnectServer(node);
}

void TGateSession::TreeChangeNode(QTreeWidgetItem *) {}

void TGateSession::ServerComboboxChange(QComboBox *sender)
{
    // During the start-up pass the choice is ignored and the buttons stay as they are.
    if (m_host.AtCheckVer())
        return;
    m_host.SetButtonsEnabled(false);
    TServerItem *server = sender ? ServerItemOf(m_host.ServerInfo().ServerList, sender->currentData(kServerRole)) : nullptr;
    if (RefuseIncompleteServer(server))
        return;
    if (FTryConnecting)
        FClientSocket.Close();
    // Unlike the tree path, this one skips the connect list and the already-connected check, so
    // each change resolves again and reopens the socket.
    const QString address = IsIPv4Address(server->Host) ? server->Host
                                                         : ResolveHostAddress(server->Host, m_connectDeadlineMs);
    SelectServer(*server, address);
    OpenConnection(address, server->Port);
    Trace(QStringLiteral("ServerComboboxChange %1").arg(g_nServerID));
}

bool TGateSession::RefuseIncompleteServer(const TServerItem *server)
{
    // A null item, an empty host or a port of zero or less is refused with the choose-a-server
    // warning, and the buttons the caller disabled stay off.
    if (server && !server->Host.isEmpty() && server->Port > 0)
        return false;
    m_statusLine.Print(TMessageType::mtWaringin, kChooseServer);
    return true;
}

void TGateSession::SelectServer(TServerItem &server, const QString &address)
{
    server.Active = true;
    g_sServerName = server.DisplayName;
    g_sServerKey = server.Key;
    try {
        ApplyServerKey(QString::fromLatin1(server.Key));
    } catch (const std::exception &error) {
        // A key that cannot be deciphered leaves the coder's password as it was.
        Trace(QStringLiteral(u"服务器密钥无法解开 %1").arg(QString::fromLocal8Bit(error.what())));
    }
    g_sServerAddr = address;
    g_nServerPort = server.Port;
    Trace(QStringLiteral("TreeMouseDown 12 "));
    // QString::toInt gives 0 for a Srvid that is not a number, so such a server selects ID 0.
    g_nServerID = server.Srvid.toInt();
    g_nSID = g_nServerID;
}

void TGateSession::OpenConnection(const QString &address, int port)
{
    Trace(QStringLiteral(u"开始连接服务器 %1:%2").arg(address, QString::number(port)));
    // FConnected is cleared before Close so the disconnect report picks the "closed" text over
    // "lost"; the trying flag, address, token flag and buffer are set after Close so its
    // disconnect handling cannot undo them.
    FConnected = false;
    FClientSocket.Close(); // reports the switch: the old connection ends as "closed"
    FTryConnecting = true;
    FClientSocket.Address = address;
    FClientSocket.Port = port;
    FNeedTokenID = true;
    FBufferStr.Clear();
    Trace(QStringLiteral("TreeMouseDown 13 "));
    m_statusLine.Print(TMessageType::mtWaringin, kConnecting);
    Trace(QStringLiteral(u"正在连接服务器 %1:%2").arg(address, QString::number(port)));
    Trace(QStringLiteral("TreeMouseDown 14 "));
    FClientSocket.Open();
    Trace(QStringLiteral("TreeMouseDown 15 "));
}

void TGateSession::SocketConnect()
{
    // Only a socket that reports itself connected counts; otherwise the callback changes nothing.
    if (!FClientSocket.Connected())
        return;
    FConnected = true;
    FTryConnecting = false;
    m_statusLine.Print(TMessageType::mtNormal, kServerGood);
    m_host.SetButtonsEnabled(true);
}

void TGateSession::SocketDisconnect()
{
    // The text is chosen before the flag resets: "lost" when the link had been up, "closed" when
    // it never connected.
    m_statusLine.Print(TMessageType::mtError, FConnected ? kConnectionLost : kServerClosed);
    FConnected = false;
    FTryConnecting = false;
    FNeedTokenID = true;
    FBufferStr.Clear();
    m_host.SetButtonsEnabled(false);
}

void TGateSession::SocketError(int errorCode)
{
    // The connection is gone as well: nothing may count it as connected any more.
    FConnected = false;
    FTryConnecting = false;
    FNeedTokenID = true;
    // kNotSocket prints nothing; a timeout or refusal prints the cannot-connect text, any other
    // code the fault text.
    if (errorCode != winsock::kNotSocket) {
        const bool unreachable = errorCode == winsock::kTimedOut || errorCode == winsock::kConnectionRefused;
        m_statusLine.Print(TMessageType::mtError, unreachable ? kCannotConnect : kConnectionFault);
    }
    m_host.SetButtonsEnabled(false);
}

void TGateSession::SocketRead()
{
    FBufferStr.Append(FClientSocket.ReceiveText());
    if (FNeedTokenID) {
        // The challenge is the first frame; it may come in pieces, and frames may follow it.
        const std::optional<QByteArray> challenge = FBufferStr.TakeChallenge();
        // Without a complete challenge the bytes stay buffered and the token flag stays set, so
        // the next read tries again.
        if (!challenge)
            return;
        // A challenge that cannot be opened discards everything received with it, including frames
        // that followed.
        if (!AnswerTokenChallenge(*challenge)) {
            FBufferStr.Clear();
            return;
        }
    }
    // After a successful answer the same read goes on to the frames behind the challenge; the loop
    // ends on the first call that finds none, and that call compacts the buffer.
    while (const std::optional<QByteArray> frame = FBufferStr.TakeFrame())
        HandleGateMessage(*frame);
}

bool TGateSession::AnswerTokenChallenge(QByteArrayView challenge)
{
    try {
        // One leading and one trailing character enclose the payload.
        const QByteArrayView payload = challenge.size() >= 2 ? challenge.sliced(1, challenge.size() - 2) : QByteArrayView();
        const QString token = OpenTokenChallenge(payload);
        SendFrame(BuildTokenAnswer(token));
        FNeedTokenID = false;
        return true;
    } catch (const std::exception &error) {
        // The next read is taken as the challenge again.
        Trace(QStringLiteral(u"令牌无法解开 %1").arg(QString::fromLocal8Bit(error.what())));
        return false;
    }
}

void TGateSession::HandleGateMessage(QByteArrayView frame)
{
    // Frames starting with "+" and frames shorter than one encoded message are ignored; bytes past
    // the first encoded message are not read here.
    if (frame.startsWith('+') || frame.size() < kEncodedMessageLength)
        return;
    const std::optional<TGateReply> reply = GateReplyFor(DecodeMessage(frame.first(kEncodedMessageLength)), FNewAccount);
    // Identifiers GateReplyFor does not act on show no message box.
    if (!reply)
        return;
    IClassicAccountDialogs *dialogs = m_host.AccountDialogs();
    const auto changeDialog = [&] {
        // Without the host's dialogs the message box is still shown; only the dialog change is
        // skipped.
        if (!dialogs)
            return;
        if (reply->Effect == TDialogEffect::Close)
            dialogs->CloseDialog(reply->Dialog);
        else
            dialogs->EnableConfirm(reply->Dialog);
    };
    if (reply->EffectFirst)
        changeDialog();
    Notifier().ShowMessage(reply->Text, kGateReplyCaption, reply->Icon);
    if (!reply->EffectFirst)
        changeDialog();
}

void TGateSession::SendFrame(QByteArrayView payload)
{
    // While the socket is inactive nothing is sent and the counter does not advance, so the first
    // frame sent in a run carries '0' and later ones 1 to 9 in turn.
    if (!FClientSocket.Active())
        return;
    FClientSocket.SendText(LauncherFrame(FCode.Digit(), payload));
    FCode.Advance();
}

} // namespace zelto
