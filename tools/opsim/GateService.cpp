#include "GateService.h"

#include "SectionReader.h"
#include "base/Guid.h"
#include "deploy/Deployment.h"
#include "os/AnsiCodePage.h"
#include "protocol/GateFrames.h"
#include "protocol/GateToken.h"
#include "protocol/WireText.h"

#include <QHostAddress>
#include <QPointer>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>

#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <array>
#include <deque>
#include <limits>

namespace zelto::opsim {
namespace {

// NameOf, KnownModes and GateModeFromName all read this table.
constexpr std::array<std::pair<TGateMode, const char *>, 4> kModeNames{{
    {TGateMode::Serve, "serve"},
    {TGateMode::Stall, "stall"},
    {TGateMode::Refuse, "refuse"},
    {TGateMode::Unanswered, "unanswered"},
}};

// How the challenge goes out: whole, in two writes, or as text that holds no token.
enum class TChallenge { Token, Split, Garbage };

// The gap between the two halves of a split challenge.
constexpr int kSplitChallengePauseMs = 100;
// Used for a "split" action without "pauseMs".
constexpr int kDefaultSplitPauseMs = 100;

const char *NameOf(TGateMode mode)
{
    for (const auto &[known, name] : kModeNames)
        if (known == mode)
            return name;
    // A mode missing from the table prints as serve.
    return "serve";
}

QString KnownModes()
{
    QStringList names;
    for (const auto &[mode, name] : kModeNames)
        names << QLatin1String(name);
    return names.join(QStringLiteral(", "));
}

// One gate's settings; the server owns it, and its connections hold a reference to it.
struct TGateEntry {
    QString Name;
    TGateMode Mode = TGateMode::Serve;
    TChallenge Challenge = TChallenge::Token;
    TMessageCoder Coder;
    QList<TGateAction> AfterAnswer;
};

// Text of the given length without a frame end, so that it never completes a frame.
QByteArray Garbage(int bytes)
{
    // The pattern is 22 bytes, repeated and cut short at the end, e.g. 30 bytes are one pattern
    // plus its first 8 bytes.
    static const QByteArray pattern = "garbage-from-the-gate;";
    QByteArray text;
    text.reserve(bytes);
    while (text.size() < bytes)
        text.append(pattern.first(std::min<qsizetype>(pattern.size(), bytes - text.size())));
    return text;
}

// Pauses go only between pieces, e.g. three pieces become send, pause, send, pause, send; each
// piece is converted with ToAnsi.
QList<TGateAction> SplitActions(const TSectionReader &reader)
{
    const QJsonArray parts = reader.Array(QStringLiteral("split"));
    const int pauseMs = reader.Integer(QStringLiteral("pauseMs"), kDefaultSplitPauseMs, 0);
    QList<TGateAction> actions;
    for (const QJsonValue &part : parts) {
        if (!part.isString())
            reader.Fail(QStringLiteral("\"split\" holds the pieces as strings"));
        if (!actions.isEmpty())
            actions << TGateAction::Pause(pauseMs);
        actions << TGateAction::Send(os::ToAnsi(part.toString()));
    }
    return actions;
}

TDefaultMessage MessageFromJson(const TSectionReader &reader)
{
    // "body" is allowed but read by the caller, which sends it after the encoded header.
    reader.AllowOnly({"ident", "recog", "param", "tag", "series", "body"});
    TDefaultMessage msg;
    msg.Ident = quint16(reader.Integer(QStringLiteral("ident"), 0, 0));
    // Unlike the other fields, Recog may be negative, down to the smallest int.
    msg.Recog = reader.Integer(QStringLiteral("recog"), 0, std::numeric_limits<int>::min());
    msg.Param = quint16(reader.Integer(QStringLiteral("param"), 0, 0));
    msg.Tag = quint16(reader.Integer(QStringLiteral("tag"), 0, 0));
    msg.Series = quint16(reader.Integer(QStringLiteral("series"), 0, 0));
    return msg;
}

// A socket bound to a port of 127.0.0.1, kept so that the port stays ours while the gate
// does not serve on it. Listening with no room at all, one connection of its own filling
// the queue, it leaves every further connect unanswered.
class TPortHolder {
public:
    // A bound socket that never listens accepts nothing; only unanswered mode goes on to listen
    // with the filler.
    TPortHolder(quint16 port, bool unanswered)
    {
        m_socket = Bound(port);
        // A failed bind leaves nothing held, and refuse mode stops after the bind.
        if (m_socket < 0 || !unanswered)
            return;
        // If listen fails, the port stays bound but nothing listens.
        if (::listen(m_socket, 0) != 0)
            return;
        // The filler's connect result is not checked; it only has to take the one queue place.
        m_filler = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        const sockaddr_in address = Loopback(port);
        ::connect(m_filler, reinterpret_cast<const sockaddr *>(&address), sizeof address);
    }
    ~TPortHolder()
    {
        // The filler closes before the bound socket.
        for (int socket : {m_filler, m_socket})
            if (socket >= 0)
                ::close(socket);
    }
    TPortHolder(const TPortHolder &) = delete;
    TPortHolder &operator=(const TPortHolder &) = delete;

    // True when the bind succeeded.
    bool Holds() const { return m_socket >= 0; }

private:
    static sockaddr_in Loopback(quint16 port)
    {
        sockaddr_in address {};
        address.sin_family = AF_INET;
        address.sin_port = htons(port);
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        return address;
    }
    static int Bound(quint16 port)
    {
        const int socket = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        // SO_REUSEADDR lets the bind take a port that the listener has just released while old
        // connections linger in TIME_WAIT.
        const int reuse = 1;
        ::setsockopt(socket, SOL_SOCKET, SO_REUSEADDR, &reuse, sizeof reuse);
        const sockaddr_in address = Loopback(port);
        if (socket >= 0 && ::bind(socket, reinterpret_cast<const sockaddr *>(&address), sizeof address) == 0)
            return socket;
        if (socket >= 0)
            ::close(socket);
        return -1;
    }

    int m_socket = -1;
    int m_filler = -1;
};

} // namespace

// Throws with the list of known names, so an operator sees the choices.
TGateMode GateModeFromName(const QString &name, const QString &where)
{
    for (const auto &[mode, known] : kModeNames)
        if (name == QLatin1String(known))
            return mode;
    throw TScenarioError(QStringLiteral("%1: unknown gate mode \"%2\" (known: %3)").arg(where, name, KnownModes()).toStdString());
}

QByteArray GateMessageFrame(const TMessageCoder &coder, const TDefaultMessage &msg, QByteArrayView body)
{
    // A message frame is the frame start, the coder's encoding of the header, the body as given,
    // then the frame end.
    return kFrameStart + coder.EncodeMessage(msg) + body.toByteArray() + kFrameEnd;
}

// Returns a list because one "split" action expands into several sends and pauses.
QList<TGateAction> TGateAction::FromJson(const QJsonValue &value, const TMessageCoder &coder, const QString &where)
{
    // The reader is built before the object check so that its failure can name where.
    const TSectionReader reader(value.toObject(), where);
    if (!value.isObject())
        reader.Fail(QStringLiteral("an action is an object"));
    const QStringList kinds{"message", "raw", "garbage", "split", "pause", "close", "reset"};
    QString kind;
    // Keys outside the kinds are skipped here and refused by AllowOnly below.
    for (const QString &key : value.toObject().keys()) {
        if (!kinds.contains(key))
            continue;
        if (!kind.isEmpty())
            reader.Fail(QStringLiteral("an action does one thing: \"%1\" or \"%2\"").arg(kind, key));
        kind = key;
    }
    if (kind.isEmpty())
        reader.Fail(QStringLiteral("an action is one of: %1").arg(kinds.join(QStringLiteral(", "))));
    reader.AllowOnly(kind == QLatin1String("split") ? QStringList{kind, QStringLiteral("pauseMs")} : QStringList{kind});
    if (kind == QLatin1String("message")) {
        // E.g. {"message": {"ident": 1, "body": "x"}} encodes the header with the gate's coder and
        // converts the body with ToAnsi.
        const TSectionReader message(value[kind].toObject(), where + QStringLiteral(".message"));
        const QString body = message.Text(QStringLiteral("body"), QString());
        return {Send(GateMessageFrame(coder, MessageFromJson(message), os::ToAnsi(body)))};
    }
    if (kind == QLatin1String("raw"))
        return {Send(os::ToAnsi(reader.Text(kind, QString())))};
    if (kind == QLatin1String("garbage"))
        return {Send(Garbage(reader.Integer(kind, 0, 1)))};
    if (kind == QLatin1String("split"))
        return SplitActions(reader);
    if (kind == QLatin1String("pause"))
        return {Pause(reader.Integer(kind, 0, 0))};
    // Only "close" and "reset" reach this point, and each must be true.
    if (!reader.Flag(kind))
        reader.Fail(QStringLiteral("\"%1\" takes true").arg(kind));
    return {kind == QLatin1String("close") ? Close() : Reset()};
}

// One accepted connection: the challenge, the answer check, then the queued actions one
// after another (a pause holds the rest back without holding the thread).
class TGateConnection final : public QObject {
public:
    // The mode passed in is the server's mode at accept time; only serve sends the challenge, so a
    // stall connection is accepted and then left without it.
    TGateConnection(QTcpSocket *socket, const TGateEntry &entry, TGateMode mode, int number, TServiceContext &context,
        QObject *parent)
        : QObject(parent)
        , FSocket(socket)
        , FEntry(entry)
        , FNumber(number)
        , FContext(context)
    {
        // Reparenting makes the connection own the socket, so deleting the connection closes it.
        FSocket->setParent(this);
        FSocket->setSocketOption(QAbstractSocket::LowDelayOption, 1);
        connect(FSocket, &QTcpSocket::readyRead, this, &TGateConnection::Read);
        connect(FSocket, &QTcpSocket::disconnected, this, &TGateConnection::Ended);
        Log(QStringLiteral("/connect"), {}, QStringLiteral("mode %1").arg(QLatin1String(NameOf(mode))));
        if (mode == TGateMode::Serve)
            SendChallenge();
    }

    // While a pause timer is pending, new actions wait behind the queued ones and run when it
    // fires.
    void Perform(const QList<TGateAction> &actions)
    {
        FQueue.insert(FQueue.end(), actions.begin(), actions.end());
        if (!FPausing)
            RunQueue();
    }

    // A connection already ended but not yet deleted counts as closed.
    bool Open() const { return FSocket->state() == QAbstractSocket::ConnectedState; }

private:
    void SendChallenge()
    {
        // Each connection gets a fresh token.
        FToken = NewGuidHex();
        const QByteArray challenge = kFrameStart + TokenChallengePayload(FToken) + kFrameEnd;
        switch (FEntry.Challenge) {
        case TChallenge::Token: Perform({TGateAction::Send(challenge)}); break;
        case TChallenge::Split: {
            // E.g. a 41-byte challenge goes out as 20 bytes, a 100 ms pause, then 21 bytes.
            const qsizetype half = challenge.size() / 2;
            Perform({TGateAction::Send(challenge.first(half)), TGateAction::Pause(kSplitChallengePauseMs),
                TGateAction::Send(challenge.sliced(half))});
            break;
        }
        case TChallenge::Garbage:
            // A complete frame whose payload holds no token.
            Perform({TGateAction::Send(kFrameStart + BytesToWireText("no token here") + kFrameEnd)});
            break;
        }
        // Set after queuing, so the first complete frame that arrives afterwards is checked as the
        // answer.
        FAwaitingAnswer = true;
    }

    void Read()
    {
        // TakeFrame returns complete frames only; a partial frame stays buffered until more bytes
        // arrive.
        FReceived.Append(FSocket->readAll());
        while (const std::optional<QByteArray> frame = FReceived.TakeFrame()) {
            const QString digit = QString::fromLatin1(frame->first(1));
            const QByteArray payload = frame->sliced(1);
            // Frames after the answer, and every frame in stall mode, are only logged.
            if (!FAwaitingAnswer) {
                Log(QStringLiteral("/frame"), {{QStringLiteral("digit"), digit}}, QString(), payload);
                continue;
            }
            FAwaitingAnswer = false;
            const bool right = IsTokenAnswer(payload, FToken);
            Log(QStringLiteral("/answer"), {{QStringLiteral("digit"), digit}},
                right ? QStringLiteral("token answer right") : QStringLiteral("token answer wrong"), payload,
                right ? 200 : 403);
            Perform(FEntry.AfterAnswer);
        }
    }

    // Sends run at once; a pause sets FPausing and returns, and the timer resumes the queue. With
    // this object as the timer's context, the timer does not fire after the connection is deleted.
    void RunQueue()
    {
        while (!FQueue.empty()) {
            const TGateAction action = FQueue.front();
            FQueue.pop_front();
            switch (action.Kind) {
            case TGateAction::TKind::Send:
                FSocket->write(action.Text);
                // The flush pushes bytes out before a following pause, and with LowDelay set,
                // split writes stay separate on the wire.
                FSocket->flush();
                break;
            case TGateAction::TKind::Pause:
                FPausing = true;
                QTimer::singleShot(action.Ms, this, [this] {
                    FPausing = false;
                    RunQueue();
                });
                return;
            case TGateAction::TKind::Close:
                // Close drops the remaining actions, and disconnectFromHost lets pending writes
                // finish before the disconnected signal reaches Ended.
                FQueue.clear();
                FSocket->disconnectFromHost();
                return;
            case TGateAction::TKind::Reset: {
                FQueue.clear();
                const linger abortive{1, 0}; // closing now sends a reset instead of an orderly end
                ::setsockopt(int(FSocket->socketDescriptor()), SOL_SOCKET, SO_LINGER, &abortive, sizeof abortive);
                // Detaching this object's signals keeps Ended from logging a second close for the
                // same reset.
                FSocket->disconnect(this);
                FSocket->abort();
                Log(QStringLiteral("/closed"), {}, QStringLiteral("reset by the gate"));
                // Deleted later because this may run inside one of this object's own slots or
                // timers.
                deleteLater();
                return;
            }
            }
        }
    }

    // Reached from the socket's disconnected signal, whether the client or a close action ended
    // the connection.
    void Ended()
    {
        Log(QStringLiteral("/closed"), {}, QString());
        FQueue.clear();
        deleteLater();
    }

    void Log(const QString &event, QList<QPair<QString, QString>> params, const QString &note,
        const QByteArray &body = {}, int status = 0)
    {
        TRecordedRequest record;
        record.Endpoint = QStringLiteral("gate:") + FEntry.Name;
        record.Method = "GATE";
        record.Path = event;
        // The connection number comes first among the params, so log lines from one connection can
        // be grouped.
        params.prepend({QStringLiteral("connection"), QString::number(FNumber)});
        record.Params = std::move(params);
        record.Body = body;
        record.Status = status;
        record.Note = note;
        FContext.RecordEvent(std::move(record));
    }

    QTcpSocket *FSocket;
    // Valid for the connection's life, since connections are the server's children and die with
    // it.
    const TGateEntry &FEntry;
    int FNumber;
    TServiceContext &FContext;
    QString FToken;
    bool FAwaitingAnswer = false;
    bool FPausing = false;
    std::deque<TGateAction> FQueue;
    TGateReceiveBuffer FReceived;
};

// One gate: its port, whatever holds the port while the gate does not serve on it, and the
// open connections.
class TGateServer final : public QObject {
public:
    TGateServer(TGateEntry entry, TServiceContext &context, QObject *parent)
        : QObject(parent)
        , FEntry(std::move(entry))
        , FContext(context)
    {
        connect(&FServer, &QTcpServer::newConnection, this, &TGateServer::Accept);
        // Port 0 picks a free port; the gate keeps it and listens on it again after switching back
        // from refuse or unanswered.
        if (!FServer.listen(QHostAddress::LocalHost, 0))
            throw TScenarioError(QStringLiteral("gate \"%1\": cannot listen on 127.0.0.1: %2")
                                     .arg(FEntry.Name, FServer.errorString()).toStdString());
        FPort = FServer.serverPort();
        // The mode is reset to serve so that SetMode sees a change and, for refuse or unanswered,
        // closes the listener and takes the port.
        const TGateMode initial = FEntry.Mode;
        FEntry.Mode = TGateMode::Serve;
        SetMode(initial);
    }

    quint16 Port() const { return FPort; }
    TGateMode Mode() const { return FEntry.Mode; }
    const TMessageCoder &Coder() const { return FEntry.Coder; }

    void SetMode(TGateMode mode)
    {
        if (mode == FEntry.Mode)
            return;
        // Serve and stall both listen; they differ only in whether a new connection gets a
        // challenge.
        const bool listening = mode == TGateMode::Serve || mode == TGateMode::Stall;
        if (listening != FServer.isListening()) {
            // The holder is released before listening again so that the port is free.
            FHolder.reset();
            FServer.close();
            if (listening)
                FServer.listen(QHostAddress::LocalHost, FPort);
        }
        // A change between refuse and unanswered keeps the listener closed and only replaces the
        // holder.
        if (!listening)
            FHolder = std::make_unique<TPortHolder>(FPort, mode == TGateMode::Unanswered);
        FEntry.Mode = mode;
    }

    // Returns how many open connections took the actions.
    int Perform(const QList<TGateAction> &actions)
    {
        const QList<TGateConnection *> open = OpenConnections();
        for (TGateConnection *connection : open)
            connection->Perform(actions);
        return int(open.size());
    }

    QList<TGateConnection *> OpenConnections() const
    {
        QList<TGateConnection *> open;
        // Direct children are the connections; those already ended are filtered out by Open.
        for (TGateConnection *connection : findChildren<TGateConnection *>(Qt::FindDirectChildrenOnly))
            if (connection->Open())
                open << connection;
        return open;
    }

private:
    // Drains every pending connection; numbering starts at 1 for each gate.
    void Accept()
    {
        // The connections are children of this server: they go with it.
        while (QTcpSocket *socket = FServer.nextPendingConnection())
            new TGateConnection(socket, FEntry, FEntry.Mode, ++FConnections, FContext, this);
    }

    TGateEntry FEntry;
    TServiceContext &FContext;
    QTcpServer FServer;
    std::unique_ptr<TPortHolder> FHolder;
    quint16 FPort = 0;
    int FConnections = 0;
};

// Runs work on the gate thread through a blocking queued call and returns its result; the caller
// waits. It must be called from another thread, since a blocking queued call to an object in the
// caller's own thread deadlocks.
template <typename Work>
auto TGateService::OnGateThread(Work work) const
{
    using TResult = decltype(work());
    if constexpr (std::is_void_v<TResult>) {
        QMetaObject::invokeMethod(FContextObject.get(), work, Qt::BlockingQueuedConnection);
    } else {
        TResult result {};
        // Capturing by reference holds because the caller blocks until the work has run.
        QMetaObject::invokeMethod(FContextObject.get(), [&] { result = work(); }, Qt::BlockingQueuedConnection);
        return result;
    }
}

// All entries are parsed and checked before the thread starts, so a scenario mistake in them fails
// without any thread or socket.
TGateService::TGateService(const QJsonObject &section, TServiceContext &context)
{
    const TSectionReader reader(section, QStringLiteral("gate"));
    reader.AllowOnly({"servers"});
    std::vector<TGateEntry> entries;
    const QJsonArray servers = reader.Array(QStringLiteral("servers"));
    for (qsizetype i = 0; i < servers.size(); ++i) {
        const QString where = QStringLiteral("gate.servers[%1]").arg(i);
        const TSectionReader server(servers[i].toObject(), where);
        if (!servers[i].isObject())
            server.Fail(QStringLiteral("each entry is an object"));
        server.AllowOnly({"name", "mode", "password", "challenge", "afterAnswer"});
        TGateEntry entry;
        entry.Name = server.Text(QStringLiteral("name"), QString());
        if (entry.Name.isEmpty())
            server.Fail(QStringLiteral("\"name\" must be given"));
        // Gate names must be unique; they key FServers and the placeholders.
        for (const TGateEntry &earlier : entries)
            if (earlier.Name == entry.Name)
                server.Fail(QStringLiteral("two gates are named \"%1\"").arg(entry.Name));
        entry.Mode = GateModeFromName(server.Text(QStringLiteral("mode"), QStringLiteral("serve")), where);
        const QString challenge = server.Text(QStringLiteral("challenge"), QStringLiteral("token"));
        const QStringList challenges{"token", "split", "garbage"};
        if (!challenges.contains(challenge))
            server.Fail(QStringLiteral("\"challenge\" is one of: token, split, garbage"));
        // The cast depends on the list order token, split, garbage matching TChallenge's order.
        entry.Challenge = TChallenge(challenges.indexOf(challenge));
        // The password is set before the actions are parsed, because message actions are encoded
        // with this coder.
        entry.Coder.SetPassWord(os::ToAnsi(server.Text(QStringLiteral("password"), deploy::MessageCoderPassword())));
        const QJsonArray actions = server.Array(QStringLiteral("afterAnswer"));
        for (qsizetype a = 0; a < actions.size(); ++a)
            entry.AfterAnswer << TGateAction::FromJson(actions[a], entry.Coder, where + QStringLiteral(".afterAnswer[%1]").arg(a));
        entries.push_back(std::move(entry));
    }

    FThread.setObjectName(QStringLiteral("opsim-gates"));
    FContextObject = std::make_unique<QObject>();
    // Servers are created as children of this object, so they live on the gate thread.
    FContextObject->moveToThread(&FThread);
    FThread.start();
    QString failure;
    OnGateThread([&] {
        // The error is caught on the gate thread and carried back as text; servers built before a
        // failing one are deleted by StopThread.
        try {
            for (TGateEntry &entry : entries) {
                const QString name = entry.Name;
                // The name is copied before the entry is moved away.
                FServers[name] = new TGateServer(std::move(entry), context, FContextObject.get());
            }
        } catch (const TScenarioError &error) {
            failure = QString::fromUtf8(error.what());
        }
    });
    if (!failure.isEmpty()) {
        StopThread();
        throw TScenarioError(failure.toStdString());
    }
    // Ports are read directly: each one is fixed once its server is constructed.
    for (const auto &[name, server] : FServers)
        context.AddPlaceholder(QStringLiteral("gate:") + name, QString::number(server->Port()));
}

TGateService::~TGateService() { StopThread(); }

// Deletes servers and their connections on the gate thread, then stops the thread; a second call
// finds it stopped and does nothing.
void TGateService::StopThread()
{
    if (!FThread.isRunning())
        return;
    OnGateThread([this] {
        qDeleteAll(FContextObject->children());
        FServers.clear();
    });
    FThread.quit();
    FThread.wait();
}

// Lookup without a thread hop: FServers changes only in the constructor and in StopThread.
TGateServer &TGateService::Server(const QString &name) const
{
    const auto found = FServers.find(name);
    if (found == FServers.end())
        throw TScenarioError(QStringLiteral("no gate is named \"%1\"").arg(name).toStdString());
    return *found->second;
}

QStringList TGateService::Names() const
{
    QStringList names;
    for (const auto &[name, server] : FServers)
        names << name;
    return names;
}

// No thread hop: the port is fixed after construction.
quint16 TGateService::Port(const QString &name) const { return Server(name).Port(); }

TGateMode TGateService::Mode(const QString &name) const
{
    TGateServer &server = Server(name);
    // Read on the gate thread, where SetMode changes it.
    return OnGateThread([&] { return server.Mode(); });
}

void TGateService::SetMode(const QString &name, TGateMode mode)
{
    TGateServer &server = Server(name);
    OnGateThread([&] { server.SetMode(mode); });
}

int TGateService::Perform(const QString &name, const QList<TGateAction> &actions)
{
    TGateServer &server = Server(name);
    return OnGateThread([&] { return server.Perform(actions); });
}

int TGateService::OpenConnections(const QString &name) const
{
    TGateServer &server = Server(name);
    return OnGateThread([&] { return int(server.OpenConnections().size()); });
}

// No thread hop: the coder is set once in the constructor.
const TMessageCoder &TGateService::Coder(const QString &name) const { return Server(name).Coder(); }

// E.g. {"gate": "g1", "mode": "refuse", "do": [{"close": true}]} answers {"gate": "g1", "mode":
// "refuse", "connections": n}. The mode is switched before the actions are parsed, so a bad action
// fails the request after the switch.
QJsonObject TGateService::Administer(const QJsonObject &request)
{
    const TSectionReader reader(request, QStringLiteral("gate request"));
    reader.AllowOnly({"gate", "mode", "do"});
    const QString name = reader.Text(QStringLiteral("gate"), QString());
    // Fails early for an unknown gate name.
    Server(name);
    QJsonObject answer{{QStringLiteral("gate"), name}};
    if (request.contains(QStringLiteral("mode"))) {
        SetMode(name, GateModeFromName(reader.Text(QStringLiteral("mode"), QString()), QStringLiteral("gate request")));
        // The answer reports the mode as read back from the gate thread.
        answer.insert(QStringLiteral("mode"), QLatin1String(NameOf(Mode(name))));
    }
    QList<TGateAction> actions;
    const QJsonArray list = reader.Array(QStringLiteral("do"));
    for (qsizetype i = 0; i < list.size(); ++i)
        actions << TGateAction::FromJson(list[i], Coder(name), QStringLiteral("gate request.do[%1]").arg(i));
    if (!actions.isEmpty())
        answer.insert(QStringLiteral("connections"), Perform(name, actions));
    return answer;
}

std::unique_ptr<IService> CreateGateService(const QJsonObject &section, TServiceContext &context)
{
    return std::make_unique<TGateService>(section, context);
}

} // namespace zelto::opsim
