/*
 * Tests the simulator's gate service, which opens one TCP port for each named gate and exchanges
 * frames that start with '#' and end with '!'. Each test builds an OpSim from a JSON scenario and
 * reaches a gate through TRawClient's plain socket. It then checks both the bytes on the wire and
 * the events the simulator records under "gate:<name>". The tests cover scenario validation, the
 * challenge and answer exchange with its scripted follow-up actions, connect modes, port
 * substitution in the catalogue, and the HTTP administration request that changes a gate while it
 * runs.
 */
#include "GateService.h"
#include "OpSim.h"
#include "ScenarioRefusal.h"
#include "base/HttpClient.h"
#include "protocol/GateToken.h"
#include "support/EventWait.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QTcpSocket>

#include <gtest/gtest.h>

namespace zelto::opsim {
namespace {

using testing::WaitFor;

// Wraps a server list in the smallest possible scenario: a single "gate" section and no other
// sections.
QJsonObject GateScenario(const QJsonArray &servers) { return {{"gate", QJsonObject{{"servers", servers}}}}; }

// A bare client of a gate: what the launcher's socket would see, byte for byte.
class TRawClient {
public:
    // Connecting only starts here; the outcome is known after Connected() has waited for the
    // socket to settle.
    explicit TRawClient(quint16 port) { socket.connectToHost(QStringLiteral("127.0.0.1"), port); }
    // False when refused, or when still connecting after waitMs.
    bool Connected(int waitMs = 3000)
    {
        // Stops waiting as soon as the socket is either connected or back to unconnected after a
        // refusal, so only a socket still connecting uses the whole waitMs.
        WaitFor([&] { return socket.state() == QAbstractSocket::ConnectedState || socket.state() == QAbstractSocket::UnconnectedState; }, waitMs);
        return socket.state() == QAbstractSocket::ConnectedState;
    }
    QByteArray ReadUntil(char last)
    {
        // Gathers across several reads because a frame may arrive in pieces. It stops once the
        // buffer ends with `last`, or after three seconds, in which case whatever arrived is
        // returned.
        WaitFor([&] { received += socket.readAll(); return received.endsWith(last); }, 3000);
        // Hands back everything gathered and leaves the buffer empty for the next call; bytes read
        // past `last` in the same read come back in this result.
        return std::exchange(received, {});
    }
    QTcpSocket socket;
    // Shared buffer: ReadUntil appends to it, and tests also append to it directly while they wait
    // for the gate to close.
    QByteArray received;
};

TEST(GateService, ScenarioMistakesAreNamed)
{
    struct Case {
        const char *scenario;
        const char *message;
    };
    // The expected text only has to appear somewhere in the refusal, so a case gives the path
    // prefix such as gate.servers[0] only where that prefix is what is being checked.
    const Case cases[] = {
        {R"({"gate": {"server": []}})", "gate: unknown member \"server\""},
        {R"({"gate": {"servers": [{}]}})", "gate.servers[0]: \"name\" must be given"},
        {R"({"gate": {"servers": [{"name": "a"}, {"name": "a"}]}})", "two gates are named \"a\""},
        {R"({"gate": {"servers": [{"name": "a", "mode": "slow"}]}})", "unknown gate mode \"slow\""},
        {R"({"gate": {"servers": [{"name": "a", "challenge": "none"}]}})", "\"challenge\" is one of"},
        {R"({"gate": {"servers": [{"name": "a", "afterAnswer": [{"shout": 1}]}]}})",
            "gate.servers[0].afterAnswer[0]: an action is one of"},
        {R"({"gate": {"servers": [{"name": "a", "afterAnswer": [{"raw": "x", "close": true}]}]}})", "an action does one thing"},
        {R"({"gate": {"servers": [{"name": "a", "afterAnswer": [{"pause": -1}]}]}})", "at least 0"},
        {R"({"gate": {"servers": [{"name": "a", "afterAnswer": [{"message": {"ident": 504, "colour": 1}}]}]}})",
            "afterAnswer[0].message: unknown member \"colour\""},
    };
    for (const Case &c : cases)
        ExpectRefused(QJsonDocument::fromJson(c.scenario).object(), c.scenario, c.message);
}

TEST(GateService, ChallengesChecksTheAnswerAndRunsTheEntrysActions)
{
    // After a right answer, gate s1 runs three actions in order: it sends one message frame, sends
    // two raw pieces 50 ms apart, and then closes the connection.
    OpSim simulator(GateScenario({QJsonObject{{"name", "s1"}, {"afterAnswer", QJsonArray{
        QJsonObject{{"message", QJsonObject{{"ident", 505}, {"recog", -2}, {"body", "b"}}}},
        QJsonObject{{"split", QJsonArray{"#abc!#de", "f!"}}, {"pauseMs", 50}},
        QJsonObject{{"close", true}}}}}}));
    TGateService &gates = *simulator.Gates();
    TRawClient client(gates.Port("s1"));
    ASSERT_TRUE(client.Connected());
    const QByteArray challenge = client.ReadUntil('!');
    ASSERT_TRUE(challenge.startsWith('#'));
    // The challenge arrives as '#' + payload + '!'; sliced(1).chopped(1) strips both markers
    // before the token is opened.
    const QString token = OpenTokenChallenge(challenge.sliced(1).chopped(1));
    // The digit 0 after '#' is logged as the answer's "digit" parameter, which the last check
    // reads.
    client.socket.write("#0" + BuildTokenAnswer(token) + "!");

    TDefaultMessage expected;
    expected.Ident = 505;
    expected.Recog = -2;
    // Reads until the gate closes, because the close action ends the script; everything the gate
    // sent before that lands in client.received.
    EXPECT_TRUE(WaitFor([&] {
        client.received += client.socket.readAll();
        return client.socket.state() == QAbstractSocket::UnconnectedState;
    }));
    // The split pieces arrive as one stream, so the expected bytes are the encoded message frame
    // followed by "#abc!#def!", whatever the pause between the pieces.
    EXPECT_EQ(client.received, GateMessageFrame(gates.Coder("s1"), expected, "b") + "#abc!#def!");

    QStringList events;
    for (const TRecordedRequest &event : simulator.RequestsTo("gate:s1"))
        events << event.Path + u' ' + event.Note;
    // One connection leaves exactly three events: the connect with its mode, the verdict on the
    // answer, and the close, whose note is empty.
    EXPECT_EQ(events, (QStringList{"/connect mode serve", "/answer token answer right", "/closed "}));
    EXPECT_EQ(simulator.RequestsTo("gate:s1")[1].Param("digit"), QStringLiteral("0"));
}

TEST(GateService, AWrongAnswerIsRecordedAsWrong)
{
    OpSim simulator(GateScenario({QJsonObject{{"name", "s1"}}}));
    TRawClient client(simulator.Gates()->Port("s1"));
    ASSERT_TRUE(client.Connected());
    client.ReadUntil('!');
    // Both frames go in one write: a wrong token answer with digit 5, then an extra frame. This
    // shows the gate keeps reading after a wrong answer and logs the later frame separately.
    client.socket.write("#5" + BuildTokenAnswer(QStringLiteral("another token")) + "!#6more!");
    // The three events are the connect, the wrong answer and the extra frame.
    ASSERT_TRUE(WaitFor([&] { return simulator.RequestsTo("gate:s1").size() == 3; }));
    const QList<TRecordedRequest> events = simulator.RequestsTo("gate:s1");
    EXPECT_EQ(events[1].Note, QStringLiteral("token answer wrong"));
    EXPECT_EQ(events[1].Status, 403);
    EXPECT_EQ(events[2].Path, QStringLiteral("/frame"));
    EXPECT_EQ(events[2].Param("digit"), QStringLiteral("6"));
    EXPECT_EQ(events[2].Body, QByteArray("more"));
}

TEST(GateService, ModesDecideHowAConnectEnds)
{
    OpSim simulator(GateScenario({QJsonObject{{"name", "s1"}, {"mode", "refuse"}}}));
    TGateService &gates = *simulator.Gates();
    const quint16 port = gates.Port("s1");
    // Each call opens a fresh client and classifies it: connected; refused, when the refusal error
    // fired; or pending, when neither happened within one second.
    const auto outcome = [&] {
        TRawClient client(port);
        QAbstractSocket::SocketError error = QAbstractSocket::UnknownSocketError;
        QObject::connect(&client.socket, &QTcpSocket::errorOccurred, [&](QAbstractSocket::SocketError e) { error = e; });
        const bool connected = client.Connected(1000);
        return connected ? QStringLiteral("connected") : error == QAbstractSocket::ConnectionRefusedError ? QStringLiteral("refused") : QStringLiteral("pending");
    };
    EXPECT_EQ(outcome(), QStringLiteral("refused"));
    gates.SetMode("s1", TGateMode::Unanswered);
    // Unanswered leaves the connect hanging, so the wait times out with no refusal error.
    EXPECT_EQ(outcome(), QStringLiteral("pending"));
    gates.SetMode("s1", TGateMode::Stall);
    EXPECT_EQ(outcome(), QStringLiteral("connected"));
    EXPECT_EQ(gates.Port("s1"), port); // the port stays the gate's through every mode
}

TEST(GateService, TheCatalogueNamesTheGatesPorts)
{
    OpSim simulator(QJsonObject{
        {"gate", QJsonObject{{"servers", QJsonArray{QJsonObject{{"name", "green"}}, QJsonObject{{"name", "down"}, {"mode", "refuse"}}}}}},
        {"catalogue", QJsonObject{{"backups", QJsonArray{QJsonObject{{"path", "/servers"},
            {"document", QJsonObject{{"serverData", QJsonArray{
                QJsonObject{{"srvip", "127.0.0.1"}, {"port", "{gate:green}"}},
                QJsonObject{{"srvip", "127.0.0.1"}, {"port", "{gate:down}"}}}}}}}}}}}});
    // Start brings up the HTTP server the catalogue is fetched from; the gate tests above reach
    // their ports without it. "{gate:down}" is replaced by a port even though that gate refuses
    // connections.
    simulator.Start();
    const THttpResponse answer = HttpFetch(HttpGet(simulator.BaseUrl() + "/servers", "test"));
    const QJsonArray servers = QJsonDocument::fromJson(answer.Body).object().value("serverData").toArray();
    ASSERT_EQ(servers.size(), 2);
    EXPECT_EQ(servers[0].toObject().value("port").toString(), QString::number(simulator.Gates()->Port("green")));
    EXPECT_EQ(servers[1].toObject().value("port").toString(), QString::number(simulator.Gates()->Port("down")));
}

TEST(GateService, TheAdministrationRequestChangesAGate)
{
    OpSim simulator(GateScenario({QJsonObject{{"name", "s1"}, {"mode", "stall"}}}));
    simulator.Start();
    TRawClient client(simulator.Gates()->Port("s1"));
    ASSERT_TRUE(client.Connected());
    // Waits until the gate has counted this client, so the "connections" value reported below
    // can't race the accept.
    ASSERT_TRUE(WaitFor([&] { return simulator.Gates()->OpenConnections("s1") == 1; }));

    THttpRequest request = HttpGet(simulator.BaseUrl() + "/__opsim/gate", "test");
    request.Method = "POST";
    // One POST both changes the mode and runs actions on the open connection: the raw frame is
    // sent first, then the reset drops the client.
    request.Body = R"({"gate": "s1", "mode": "refuse", "do": [{"raw": "#+keepalive!"}, {"reset": true}]})";
    const THttpResponse answer = HttpFetch(request);
    EXPECT_EQ(answer.Status, 200);
    const QJsonObject result = QJsonDocument::fromJson(answer.Body).object();
    EXPECT_EQ(result.value("mode").toString(), QStringLiteral("refuse"));
    // The reply reports the one client opened above.
    EXPECT_EQ(result.value("connections").toInt(), 1);
    EXPECT_EQ(client.ReadUntil('!'), QByteArray("#+keepalive!"));
    EXPECT_TRUE(WaitFor([&] { return client.socket.state() == QAbstractSocket::UnconnectedState; }));

    request.Body = R"({"gate": "nobody"})";
    // A body naming a gate the scenario doesn't have is answered with 400.
    EXPECT_EQ(HttpFetch(request).Status, 400);
}

} // namespace
} // namespace zelto::opsim
