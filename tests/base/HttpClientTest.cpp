/*
 * Exercises HttpFetch end to end against local servers. The OpSim simulator serves a catalogue of
 * named backups and records every request; each test sets a backup's fault (error status, dropped
 * connection, delay, slow trickle, redirect) through SetFault. Requests are built with HttpGet or
 * HttpFormPost and tuned through THttpRequest fields such as timeouts, redirect limits, body
 * limits and streaming callbacks. HTTPS tests make a self-signed certificate with OpenSSL, serve
 * it from a small QSslServer and trust it by swapping the default SSL configuration. Proxy tests
 * set proxy variables through a scoped state and check what a forwarding proxy carried.
 */
#include "OpSim.h"
#include "base/HttpClient.h"
#include "support/ForwardingProxy.h"
#include "support/LocalState.h"

#include <gtest/gtest.h>

#include <QJsonArray>
#include <QSslCertificate>
#include <QSslConfiguration>
#include <QSslKey>
#include <QSslServer>
#include <QTcpServer>
#include <QThread>
#include <QTimer>

#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/x509v3.h>

#include <utility>

namespace zelto {
namespace {

using opsim::TFault;
using opsim::TFaultKind;

class HttpClientTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Started in SetUp so that Url can read the simulator's base address in every test.
        simulator.Start();
    }

    QString Url(const char *path) const { return simulator.BaseUrl() + QLatin1String(path); }

    // Builds a fault that answers the backup's path with a redirect to location.
    static TFault Redirect(const QString &location)
    {
        TFault fault;
        fault.Kind = TFaultKind::Redirect;
        fault.Location = location;
        return fault;
    }

    // Three backups: text answers a small JSON document with non-ASCII text, moved is the backup
    // the redirect tests fault, and large is 200000 bytes of x for the streaming and speed tests.
    opsim::OpSim simulator{QJsonObject{{"catalogue", QJsonObject{{"backups", QJsonArray{
        QJsonObject{{"name", "text"}, {"path", "/text"}, {"document", QJsonObject{{"name", "神话"}}}},
        QJsonObject{{"name", "moved"}, {"path", "/moved"}, {"text", "moved"}},
        QJsonObject{{"name", "large"}, {"path", "/large"}, {"text", QString(200000, QChar(u'x'))}},
    }}}}}};
};

TEST_F(HttpClientTest, SendsTheUserAgentAndHeadersAndReadsUtf8)
{
    // The Range header is sent as given; the checks below confirm that it reaches the server
    // unchanged.
    const THttpResponse answer = HttpFetch(HttpGet(Url("/text"), "Agent/1.0", {{"Pragma", "no-cache"}, {"Range", "bytes=3-"}}));
    ASSERT_TRUE(answer.Ok) << answer.Error.toStdString();
    EXPECT_EQ(answer.Status, 200); // the catalogue answers whole documents
    EXPECT_EQ(answer.Text(), QStringLiteral("{\"name\":\"神话\"}"));
    EXPECT_TRUE(answer.Header("content-type").startsWith("application/json"));
    const opsim::TRecordedRequest request = simulator.Requests().first();
    EXPECT_EQ(request.Method, QByteArray("GET"));
    EXPECT_EQ(request.Header("User-Agent"), QByteArray("Agent/1.0"));
    EXPECT_EQ(request.Header("Pragma"), QByteArray("no-cache"));
    EXPECT_EQ(request.Header("Range"), QByteArray("bytes=3-"));
}

TEST_F(HttpClientTest, FailuresSayWhy)
{
    // Listening and closing at once yields a loopback port with nobody behind it, so the request
    // to it is refused.
    QTcpServer closed;
    ASSERT_TRUE(closed.listen(QHostAddress::LocalHost));
    const QString closedUrl = QStringLiteral("http://127.0.0.1:%1/").arg(closed.serverPort());
    closed.close();
    TFault status;
    status.Kind = TFaultKind::Status;
    status.Status = 404;
    TFault down;
    down.Kind = TFaultKind::Down;
    struct Case {
        const char *name;
        QString url;
        TFault fault;
        // The value 200 marks the case whose status the loop leaves unchecked.
        int status;
    };
    const Case cases[] = {
        {"error status", Url("/text"), status, 404},
        {"connection dropped", Url("/text"), down, 200},
        {"refused", closedUrl, {}, 0},
        {"no such path", Url("/nothing"), {}, 404},
        {"not an address", QStringLiteral("local"), {}, 0},
        {"another scheme", QStringLiteral("ftp://127.0.0.1/x"), {}, 0},
    };
    for (const Case &c : cases) {
        // Every case overwrites the text backup's fault, including cases aimed at other URLs.
        simulator.SetFault("text", c.fault);
        const THttpResponse answer = HttpFetch(HttpGet(c.url, "A"));
        EXPECT_FALSE(answer.Ok) << c.name;
        EXPECT_FALSE(answer.Error.isEmpty()) << c.name;
        if (c.status != 200) {
            EXPECT_EQ(answer.Status, c.status) << c.name;
        }
    }
}

TEST_F(HttpClientTest, NoDataForTheTransferTimeOutEndsTheRequest)
{
    TFault slow;
    slow.DelayMs = 20000;
    simulator.SetFault("text", slow);
    THttpRequest request = HttpGet(Url("/text"), "A");
    // A 20 second delay against a 200 ms transfer timeout: the request must end with no status and
    // with the message that names the timeout.
    request.TransferTimeoutMs = 200;
    const THttpResponse answer = HttpFetch(request);
    EXPECT_FALSE(answer.Ok);
    EXPECT_EQ(answer.Status, 0);
    EXPECT_EQ(answer.Error, QStringLiteral("the server sent nothing for 200 ms"));
}

TEST_F(HttpClientTest, TheTotalTimeOutEndsARequestThatTheTransferTimeOutWouldLetRun)
{
    TFault slow;
    slow.DelayMs = 20000;
    simulator.SetFault("text", slow);
    THttpRequest request = HttpGet(Url("/text"), "A");
    request.TransferTimeoutMs = 10000;
    // The 10 s transfer timeout alone would let the request run for 10 s; the 200 ms total cap
    // ends it first.
    request.TotalTimeoutMs = 200;
    const THttpResponse answer = HttpFetch(request);
    EXPECT_FALSE(answer.Ok);
    EXPECT_EQ(answer.Error, QStringLiteral("no complete answer within 200 ms"));
}

TEST_F(HttpClientTest, AnswerSlowerThanTheFloorEndsTheRequest)
{
    TFault trickle;
    trickle.Kind = TFaultKind::Slow;
    // A trickle of 50 bytes per second against a 300 ms window; the expected message shows
    // HttpFetch's floor of 1024 bytes per second.
    trickle.BytesPerSecond = 50;
    simulator.SetFault("large", trickle);
    THttpRequest request = HttpGet(Url("/large"), "A");
    request.LowSpeedWindowMs = 300;
    const THttpResponse answer = HttpFetch(request);
    EXPECT_FALSE(answer.Ok);
    EXPECT_EQ(answer.Error, QStringLiteral("slower than 1024 bytes per second for 300 ms"));
}

TEST_F(HttpClientTest, RedirectsAreFollowedButSignedOnesStayOnTheirHost)
{
    // localhost with the simulator's port, a different host from the one in BaseUrl.
    const QString otherHost = QStringLiteral("http://localhost:%1/text").arg(simulator.Port());
    struct Case {
        const char *name;
        QString location;
        bool sameHostOnly;
        bool followed;
    };
    const Case cases[] = {
        {"same host", QStringLiteral("{base}/text"), false, true},
        {"same host, signed", QStringLiteral("{base}/text"), true, true},
        {"other host", otherHost, false, true},
        {"other host, signed", otherHost, true, false},
        {"other scheme", QStringLiteral("ftp://127.0.0.1/text"), false, false},
    };
    for (const Case &c : cases) {
        simulator.SetFault("moved", Redirect(c.location));
        THttpRequest request = HttpGet(Url("/moved"), "A");
        // SameHostRedirectsOnly is the signed case: only the other-host redirect must then be
        // refused, and an ftp target is refused either way.
        request.SameHostRedirectsOnly = c.sameHostOnly;
        const THttpResponse answer = HttpFetch(request);
        EXPECT_EQ(answer.Ok, c.followed) << c.name << ": " << answer.Error.toStdString();
        if (c.followed) {
            EXPECT_EQ(answer.Text(), QStringLiteral("{\"name\":\"神话\"}")) << c.name;
        }
    }
}

TEST(HttpClientRedirections, ChainsAreFollowedOneRequestEachUpToTheLimit)
{
    // /r1 -> /r2 -> /r3 -> /text
    QJsonArray backups { QJsonObject { { "path", "/text" }, { "text", "end" } } };
    for (int i = 1; i <= 3; ++i) {
        // r1 and r2 point to the next redirect and r3 to the text backup, so the chain has three
        // hops.
        const QString next = i < 3 ? QStringLiteral("{base}/r%1").arg(i + 1) : QStringLiteral("{base}/text");
        backups.append(QJsonObject { { "path", QStringLiteral("/r%1").arg(i) }, { "text", "moved" },
            { "fault", QJsonObject { { "kind", "redirect" }, { "location", next } } } });
    }
    // This test has its own simulator, since the fixture's catalogue has no chain.
    opsim::OpSim simulator(QJsonObject { { "catalogue", QJsonObject { { "backups", backups } } } });
    simulator.Start();
    THttpRequest request = HttpGet(simulator.BaseUrl() + "/r1", "A");
    const THttpResponse answer = HttpFetch(request);
    ASSERT_TRUE(answer.Ok) << answer.Error.toStdString();
    EXPECT_EQ(answer.Text(), QStringLiteral("end"));
    EXPECT_EQ(answer.FinalUrl, QUrl(simulator.BaseUrl() + "/text"));
    QStringList paths;
    for (const opsim::TRecordedRequest &asked : simulator.Requests())
        paths << asked.Path;
    // One request per hop and one for the target, in order.
    EXPECT_EQ(paths, QStringList({ "/r1", "/r2", "/r3", "/text" }));

    // Three hops against a limit of two fail, with the limit in the message.
    request.MaxRedirects = 2;
    const THttpResponse refused = HttpFetch(request);
    EXPECT_FALSE(refused.Ok);
    EXPECT_EQ(refused.Error, QStringLiteral("more than 2 redirections"));
}

TEST_F(HttpClientTest, StreamsTheBodyWithProgress)
{
    THttpRequest request = HttpGet(Url("/large"), "A");
    int headStatus = 0;
    QByteArray received;
    qint64 lastProgress = 0;
    qint64 lastTotal = 0;
    request.OnHead = [&](const THttpResponse &head) {
        headStatus = head.Status;
        return true;
    };
    request.OnData = [&](const QByteArray &piece) {
        received += piece;
        return true;
    };
    request.OnProgress = [&](qint64 done, qint64 total) {
        lastProgress = done;
        lastTotal = total;
    };
    const THttpResponse answer = HttpFetch(request);
    ASSERT_TRUE(answer.Ok) << answer.Error.toStdString();
    EXPECT_EQ(headStatus, 200);
    // With OnData set, the body goes to the callback and is not kept in the response.
    EXPECT_TRUE(answer.Body.isEmpty());
    EXPECT_EQ(received, QByteArray(200000, 'x'));
    // The last progress call reports the whole 200000 bytes as both done and total.
    EXPECT_EQ(lastProgress, 200000);
    EXPECT_EQ(lastTotal, 200000);

    // A data callback returning false ends the fetch as a failure.
    request.OnData = [](const QByteArray &) { return false; };
    EXPECT_FALSE(HttpFetch(request).Ok);
    THttpRequest limited = HttpGet(Url("/large"), "A");
    // A 1000 byte cap on a 200000 byte body fails the fetch.
    limited.MaxBodyBytes = 1000;
    EXPECT_FALSE(HttpFetch(limited).Ok);
}

TEST_F(HttpClientTest, FormPostIsPercentEncodedUtf8)
{
    // The answer is ignored because only the recorded request is checked, so /form needs no
    // backup.
    HttpFetch(HttpFormPost(Url("/form"), "Mozilla/3.0 (compatible; Indy Library)",
        {{"account", "张三"}, {"os", "Windows 10"}, {"x", "a&b=c"}}));
    const opsim::TRecordedRequest request = simulator.Requests().first();
    EXPECT_EQ(request.Method, QByteArray("POST"));
    EXPECT_EQ(request.Header("Content-Type"), QByteArray("application/x-www-form-urlencoded"));
    // Each value is UTF-8 percent-encoded: the space becomes %20, and the & and = inside a value
    // are escaped so they cannot split fields.
    EXPECT_EQ(request.Body, QByteArray("account=%E5%BC%A0%E4%B8%89&os=Windows%2010&x=a%26b%3Dc"));
}

TEST_F(HttpClientTest, TimersGoOnWhileARequestWaits)
{
    TFault slow;
    slow.DelayMs = 300;
    simulator.SetFault("text", slow);
    int ticks = 0;
    QTimer timer;
    QObject::connect(&timer, &QTimer::timeout, [&ticks] { ++ticks; });
    // A 10 ms timer against a 300 ms delay: a tick count above zero shows that the thread's events
    // ran while HttpFetch waited.
    timer.start(10);
    EXPECT_TRUE(HttpFetch(HttpGet(Url("/text"), "A")).Ok);
    EXPECT_GT(ticks, 0);
}

TEST_F(HttpClientTest, WorkerThreadRequestsEndWhenTheThreadIsStopped)
{
    THttpResponse answer;
    QThread *worker = QThread::create([&] { answer = HttpFetch(HttpGet(Url("/text"), "A")); });
    worker->start();
    // The first run has no fault and must finish on its own.
    ASSERT_TRUE(worker->wait(10000));
    EXPECT_TRUE(answer.Ok);
    delete worker;

    TFault slow;
    slow.DelayMs = 20000;
    simulator.SetFault("text", slow);
    worker = QThread::create([&] { answer = HttpFetch(HttpGet(Url("/text"), "A")); });
    worker->start();
    // Gives the 20 s request time to start before the interruption; the 5 s wait then shows the
    // fetch ended long before the delay.
    QThread::msleep(200);
    worker->requestInterruption();
    ASSERT_TRUE(worker->wait(5000));
    EXPECT_FALSE(answer.Ok);
    delete worker;
}

// A certificate for 127.0.0.1, signed with its own key, made for one test run.
struct TTestCertificate {
    QSslCertificate certificate;
    QSslKey key;
};

// BIO_get_mem_data points into the BIO's own buffer; the QByteArray copies it, so the result stays
// valid after BIO_free.
QByteArray MemoryBioBytes(BIO *bio)
{
    char *data = nullptr;
    const long size = BIO_get_mem_data(bio, &data);
    return QByteArray(data, size);
}

TTestCertificate MakeLoopbackCertificate()
{
    EVP_PKEY *key = EVP_EC_gen("P-256");
    X509 *certificate = X509_new();
    // Version value 2 means X.509 v3, which the extensions added below need.
    X509_set_version(certificate, 2);
    ASN1_INTEGER_set(X509_get_serialNumber(certificate), 1);
    // The certificate is valid from an hour before now to an hour after.
    X509_gmtime_adj(X509_getm_notBefore(certificate), -3600);
    X509_gmtime_adj(X509_getm_notAfter(certificate), 3600);
    X509_set_pubkey(certificate, key);
    X509_NAME *name = X509_get_subject_name(certificate);
    X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC, reinterpret_cast<const unsigned char *>("127.0.0.1"), -1, -1, 0);
    // Issuer equals subject and the key signs its own certificate, which makes the certificate
    // self-signed.
    X509_set_issuer_name(certificate, name);
    X509V3_CTX context;
    X509V3_set_ctx_nodb(&context);
    X509V3_set_ctx(&context, certificate, certificate, nullptr, nullptr, 0);
    for (const auto &[nid, value] : {std::pair<int, const char *>{NID_subject_alt_name, "IP:127.0.0.1"},
             std::pair<int, const char *>{NID_basic_constraints, "critical,CA:TRUE"}}) {
        X509_EXTENSION *extension = X509V3_EXT_conf_nid(nullptr, &context, nid, value);
        X509_add_ext(certificate, extension, -1);
        // X509_add_ext keeps its own copy, so the extension is freed in each round.
        X509_EXTENSION_free(extension);
    }
    X509_sign(certificate, key, EVP_sha256());
    BIO *certificateBio = BIO_new(BIO_s_mem());
    BIO *keyBio = BIO_new(BIO_s_mem());
    PEM_write_bio_X509(certificateBio, certificate);
    PEM_write_bio_PrivateKey(keyBio, key, nullptr, nullptr, 0, nullptr, nullptr);
    // The PEM text is read back into Qt types before the OpenSSL objects are freed.
    TTestCertificate made{QSslCertificate(MemoryBioBytes(certificateBio)), QSslKey(MemoryBioBytes(keyBio), QSsl::Ec)};
    BIO_free(certificateBio);
    BIO_free(keyBio);
    X509_free(certificate);
    EVP_PKEY_free(key);
    return made;
}

// An HTTPS server on loopback that answers every request with one small text and closes.
class TTlsTextServer {
public:
    TTlsTextServer(const TTestCertificate &identity, const QByteArray &text)
    {
        QSslConfiguration configuration = QSslConfiguration::defaultConfiguration();
        configuration.setLocalCertificate(identity.certificate);
        configuration.setPrivateKey(identity.key);
        FServer.setSslConfiguration(configuration);
        // Takes every waiting socket each time the signal fires.
        QObject::connect(&FServer, &QTcpServer::pendingConnectionAvailable, [this, text] {
            while (QTcpSocket *socket = FServer.nextPendingConnection())
                AnswerWhenAsked(socket, text);
        });
        FServer.listen(QHostAddress::LocalHost);
    }

    QString Url() const { return QStringLiteral("https://127.0.0.1:%1/text").arg(FServer.serverPort()); }

private:
    static void AnswerWhenAsked(QTcpSocket *socket, const QByteArray &text)
    {
        // The mutable capture keeps each socket's received bytes. The answer waits for the blank
        // line that ends the request head, since readyRead may deliver it in pieces.
        QObject::connect(socket, &QIODevice::readyRead, socket, [socket, text, request = QByteArray()]() mutable {
            request += socket->readAll();
            if (!request.contains("\r\n\r\n"))
                return;
            // Content-Length and Connection: close tell the client where the answer ends before
            // the socket is closed.
            socket->write("HTTP/1.1 200 OK\r\nContent-Type: text/plain\r\nConnection: close\r\nContent-Length: "
                + QByteArray::number(text.size()) + "\r\n\r\n" + text);
            socket->disconnectFromHost();
        });
    }

    QSslServer FServer;
};

TEST(HttpsClient, FetchesFromATrustedServerAndRefusesAnUntrustedOne)
{
    const TTestCertificate identity = MakeLoopbackCertificate();
    ASSERT_FALSE(identity.certificate.isNull());
    ASSERT_FALSE(identity.key.isNull());
    TTlsTextServer server(identity, "over TLS");

    // The default configuration does not yet trust the certificate, so the fetch must fail with an
    // SSL error.
    const THttpResponse untrusted = HttpFetch(HttpGet(server.Url(), "A"));
    EXPECT_FALSE(untrusted.Ok);
    EXPECT_TRUE(untrusted.Error.contains(QLatin1String("SSL"))) << untrusted.Error.toStdString();

    const QSslConfiguration system = QSslConfiguration::defaultConfiguration();
    QSslConfiguration trusting = system;
    trusting.addCaCertificate(identity.certificate);
    QSslConfiguration::setDefaultConfiguration(trusting);
    const THttpResponse trusted = HttpFetch(HttpGet(server.Url(), "A"));
    // Restored before the ASSERT, so a failing check does not leave the trusting configuration in
    // place for later tests.
    QSslConfiguration::setDefaultConfiguration(system);
    ASSERT_TRUE(trusted.Ok) << trusted.Error.toStdString();
    EXPECT_EQ(trusted.Text(), QStringLiteral("over TLS"));
}

// Players behind a proxy: the proxy the environment names carries the launcher's requests,
// whichever letter case the variables are written in, and the hosts no_proxy names are
// reached directly.
TEST_F(HttpClientTest, TheEnvironmentsProxyCarriesTheRequests)
{
    struct Case {
        const char *name;
        QList<QPair<const char *, const char *>> variables; // "{proxy}": the proxy's address
        bool proxied;
    };
    const Case cases[] = {
        {"http_proxy", {{"http_proxy", "{proxy}"}}, true},
        {"HTTP_PROXY", {{"HTTP_PROXY", "{proxy}"}}, true},
        {"host and port only", {{"http_proxy", "{hostport}"}}, true},
        {"only an https proxy", {{"https_proxy", "{proxy}"}}, false},
        {"no_proxy names the host", {{"http_proxy", "{proxy}"}, {"no_proxy", "example.org,127.0.0.1"}}, false},
        {"NO_PROXY names the host", {{"HTTP_PROXY", "{proxy}"}, {"NO_PROXY", "127.0.0.1"}}, false},
        {"no_proxy names every host", {{"http_proxy", "{proxy}"}, {"no_proxy", "*"}}, false},
        {"no_proxy names other hosts", {{"http_proxy", "{proxy}"}, {"no_proxy", "example.org, .example.com"}}, true},
    };
    for (const Case &c : cases) {
        // A fresh state and proxy for each case, so the variables and forwarded requests of one
        // case do not reach the next.
        testing::ScopedLocalState state;
        testing::TForwardingProxy proxy;
        for (const auto &[variable, value] : c.variables)
            state.SetEnvironment(variable, QByteArray(value).replace("{proxy}", proxy.Url().toLatin1())
                .replace("{hostport}", proxy.Url().mid(7).toLatin1()));
        const THttpResponse answer = HttpFetch(HttpGet(Url("/text"), "A"));
        ASSERT_TRUE(answer.Ok) << c.name << ": " << answer.Error.toStdString();
        EXPECT_EQ(answer.Text(), QStringLiteral("{\"name\":\"神话\"}")) << c.name;
        // A proxied plain request appears at the proxy as GET with the absolute URL; a direct one
        // leaves the proxy's list empty.
        EXPECT_EQ(proxy.Forwarded(), c.proxied ? QStringList{QStringLiteral("GET ") + Url("/text")} : QStringList{})
            << c.name;
    }
}

TEST(HttpsClient, AnHttpsRequestIsTunnelledThroughTheEnvironmentsProxy)
{
    const TTestCertificate identity = MakeLoopbackCertificate();
    TTlsTextServer server(identity, "over TLS");
    const QSslConfiguration system = QSslConfiguration::defaultConfiguration();
    QSslConfiguration trusting = system;
    trusting.addCaCertificate(identity.certificate);
    QSslConfiguration::setDefaultConfiguration(trusting);
    // Both letter cases of the variable are tried while the trusting configuration is in place.
    for (const char *variable : {"https_proxy", "HTTPS_PROXY"}) {
        testing::ScopedLocalState state;
        testing::TForwardingProxy proxy;
        state.SetEnvironment(variable, proxy.Url().toLatin1());
        const THttpResponse answer = HttpFetch(HttpGet(server.Url(), "A"));
        EXPECT_TRUE(answer.Ok) << variable << ": " << answer.Error.toStdString();
        EXPECT_EQ(answer.Text(), QStringLiteral("over TLS")) << variable;
        // The HTTPS request reaches the proxy only as a CONNECT to host and port, and the TLS
        // inside the tunnel passes through.
        EXPECT_EQ(proxy.Forwarded(), QStringList{QStringLiteral("CONNECT ") + QUrl(server.Url()).authority()}) << variable;
    }
    QSslConfiguration::setDefaultConfiguration(system);
}

} // namespace
} // namespace zelto
