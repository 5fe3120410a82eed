#include "OpSim.h"

#include "Delivery.h"
#include "GateService.h"
#include "PlatformService.h"

#include <httplib.h>

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QUrlQuery>

#include <chrono>

namespace zelto::opsim {
namespace {

// Prefix of the simulator's own requests; AddEndpoint refuses it so scenario endpoints cannot
// shadow them, and requests under it are answered but not logged.
const QString kAdministration = QStringLiteral("/__opsim/");
// A launcher fetches a package over several connections at once, each holding a thread while
// it lasts, and still asks for pages and the catalogue meanwhile.
constexpr std::size_t kServingThreads = 32;

// Steady clock, so logged times only grow even when the wall clock is set; TimeMs values are
// differences from FStartedMs.
qint64 MonotonicMs()
{
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

// Sends a reply with no fault; the sleep callback answers false, the value Sleep gives while the
// simulator is stopping.
void Answer(httplib::Response &response, const TReply &reply)
{
    Deliver(response, reply, TFault{}, [](int) { return false; });
}

// timeMs is the caller's time since start, while Received is wall-clock UTC.
TRecordedRequest Record(const httplib::Request &request, qint64 timeMs)
{
    TRecordedRequest recorded;
    recorded.TimeMs = timeMs;
    recorded.Received = QDateTime::currentDateTimeUtc();
    recorded.Method = QByteArray::fromStdString(request.method);
    recorded.Path = QString::fromStdString(request.path);
    // The query is the raw text after the first '?' of the target, e.g. "/a?x=1&y=%20" gives Query
    // "x=1&y=%20" and decoded Params x="1" and y=" "; with no '?' both stay empty.
    const std::size_t question = request.target.find('?');
    if (question != std::string::npos)
        recorded.Query = QString::fromStdString(request.target.substr(question + 1));
    for (const auto &[name, value] : QUrlQuery(recorded.Query).queryItems(QUrl::FullyDecoded))
        recorded.Params.append({name, value});
    for (const auto &[name, value] : request.headers) {
        // cpp-httplib files the connection's addresses among the headers; they were not sent.
        if (name == "LOCAL_ADDR" || name == "LOCAL_PORT" || name == "REMOTE_ADDR" || name == "REMOTE_PORT")
            continue;
        recorded.Headers.append({QByteArray::fromStdString(name), QByteArray::fromStdString(value)});
    }
    recorded.Body = QByteArray::fromStdString(request.body);
    return recorded;
}

// Comma-separated section names of every service kind, for the unknown-section error.
QString KnownSections()
{
    QStringList sections;
    for (const TServiceKind &kind : ServiceKinds())
        sections << QLatin1String(kind.Section);
    return sections.join(QStringLiteral(", "));
}

} // namespace

// Each failure throws TScenarioError naming the file: it cannot be opened, it is not valid JSON
// (the byte offset is given), or its top level is not an object.
QJsonObject LoadScenarioFile(const QString &fileName)
{
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly))
        throw TScenarioError(QStringLiteral("cannot read the scenario %1: %2").arg(fileName, file.errorString()).toStdString());
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(file.readAll(), &error);
    if (error.error != QJsonParseError::NoError)
        throw TScenarioError(QStringLiteral("%1: not JSON: %2 at byte %3").arg(fileName, error.errorString()).arg(error.offset).toStdString());
    if (!document.isObject())
        throw TScenarioError(QStringLiteral("%1: a scenario is a JSON object with one section per service").arg(fileName).toStdString());
    return document.object();
}

// An empty scenarioFolder means the current folder at construction time, not when a file is later
// looked up.
OpSim::OpSim(const QJsonObject &scenario, const QString &scenarioFolder)
    : FScenarioFolder(scenarioFolder.isEmpty() ? QDir::currentPath() : scenarioFolder)
    , FStartedMs(MonotonicMs())
{
    // QJsonObject iterates in key order, so services are built in the order of their section
    // names; a section error stops construction, and the services already built are destroyed with
    // the half-made object.
    for (auto member = scenario.begin(); member != scenario.end(); ++member) {
        // "description" is skipped rather than checked against the service kinds.
        if (member.key() == QLatin1String("description"))
            continue;
        const TServiceKind *kind = nullptr;
        for (const TServiceKind &candidate : ServiceKinds())
            if (member.key() == QLatin1String(candidate.Section))
                kind = &candidate;
        if (!kind)
            throw TScenarioError(QStringLiteral("unknown section \"%1\" (known: %2)").arg(member.key(), KnownSections()).toStdString());
        if (!member.value().isObject())
            throw TScenarioError(QStringLiteral("section \"%1\" must be an object").arg(member.key()).toStdString());
        // Create receives this object as the service context, through which the service registers
        // its endpoints and placeholders.
        FServices.push_back(kind->Create(member.value().toObject(), *this));
    }
}

// Services are cleared by hand because members are destroyed in reverse order of declaration:
// FLog, declared after FServices, would otherwise go while service threads still log into it.
OpSim::~OpSim()
{
    Stop();
    FServices.clear(); // services with threads of their own still log until they end
}

// Names must be unique because faults, byte counts and log filters find endpoints by name; method
// plus path must be unique because Serve takes the first match.
void OpSim::AddEndpoint(TEndpoint endpoint)
{
    for (const TRegistered &registered : FEndpoints) {
        if (registered.endpoint.Name == endpoint.Name)
            throw TScenarioError(QStringLiteral("two endpoints are named \"%1\"").arg(endpoint.Name).toStdString());
        if (registered.endpoint.Method == endpoint.Method && registered.endpoint.Path == endpoint.Path)
            throw TScenarioError(QStringLiteral("two endpoints answer %1 %2").arg(QString::fromLatin1(endpoint.Method), endpoint.Path).toStdString());
    }
    // An empty or relative path is refused, as is one under the administration prefix such as
    // "/__opsim/log".
    if (!endpoint.Path.startsWith(u'/') || endpoint.Path.startsWith(kAdministration))
        throw TScenarioError(QStringLiteral("endpoint \"%1\": the path must start with \"/\" and not with %2")
                                 .arg(endpoint.Name, kAdministration).toStdString());
    // The copy taken before the move seeds the live fault; SetFault and TakeFault change only that
    // copy, so the stored endpoint.Fault keeps the scenario's value.
    const TFault fault = endpoint.Fault;
    FEndpoints.push_back({std::move(endpoint), fault});
}

void OpSim::AddPlaceholder(const QString &name, const QString &value)
{
    // "base" is reserved because Expand fills {base} from the port itself; emplace reports false
    // for a name already published, which is refused too.
    if (name == QLatin1String("base") || !FPlaceholders.emplace(name, value).second)
        throw TScenarioError(QStringLiteral("two services publish \"{%1}\"").arg(name).toStdString());
}

QString OpSim::Expand(QString text) const
{
    text.replace(QStringLiteral("{base}"), BaseUrl());
    for (const auto &[name, value] : FPlaceholders)
        text.replace(u'{' + name + u'}', value);
    return text;
}

// A relative path is resolved against the scenario folder; QDir returns an absolute one unchanged.
QString OpSim::ScenarioFile(const QString &path) const { return QDir(FScenarioFolder).absoluteFilePath(path); }

void OpSim::RecordEvent(TRecordedRequest event)
{
    // Time and receipt are stamped here, replacing whatever the service set, so events share the
    // clock of logged requests.
    event.TimeMs = MonotonicMs() - FStartedMs;
    event.Received = QDateTime::currentDateTimeUtc();
    FLog.Append(std::move(event));
}

// Both return the first service of that type found by dynamic_cast over FServices.
TGateService *OpSim::Gates() const { return ServiceOfType<TGateService>(); }

TPlatformService *OpSim::Platform() const { return ServiceOfType<TPlatformService>(); }

void OpSim::Start(quint16 port)
{
    // A second Start while serving does nothing and keeps the bound port.
    if (FServer)
        return;
    FServer = std::make_unique<httplib::Server>();
    const auto serve = [this](const httplib::Request &request, httplib::Response &response) { Serve(request, response); };
    FServer->Get(".*", serve).Post(".*", serve).Put(".*", serve).Delete(".*", serve);
    // Idle keep-alive connections are dropped after one second, so they give back their worker
    // threads soon.
    FServer->set_keep_alive_timeout(1);
    FServer->new_task_queue = [] { return new httplib::ThreadPool(kServingThreads); };
    // bind_to_any_port gives the chosen port or -1; bind_to_port gives only success, so the
    // requested port stands as the result.
    const int bound = port == 0 ? FServer->bind_to_any_port("127.0.0.1")
                                : (FServer->bind_to_port("127.0.0.1", port) ? int(port) : -1);
    if (bound <= 0) {
        FServer.reset();
        throw std::runtime_error(QStringLiteral("cannot listen on 127.0.0.1:%1").arg(port).toStdString());
    }
    // The clock restarts and the stop flag is cleared here, so a simulator stopped and started
    // again logs times from the new start and lets its delays run.
    FPort = quint16(bound);
    FStartedMs = MonotonicMs();
    FStopping = false;
    FListener = std::thread([this] { FServer->listen_after_bind(); });
    // cpp-httplib's stop() is lost on a server that has not begun to listen.
    for (int waited = 0; !FServer->is_running() && waited < 5000; ++waited)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
}

void OpSim::Stop()
{
    // Stop without Start, or a second Stop, does nothing.
    if (!FServer)
        return;
    {
        // The flag is set under the mutex Sleep waits on, so a waiter cannot check it and then
        // miss the notification; woken Sleeps return false before the server is stopped.
        std::lock_guard lock(FStopMutex);
        FStopping = true;
    }
    FStopSignal.notify_all();
    FServer->stop();
    // The listener is joined before the server is destroyed, so listen_after_bind never runs on a
    // freed object.
    FListener.join();
    FServer.reset();
}

QString OpSim::BaseUrl() const
{
    return QStringLiteral("http://127.0.0.1:%1").arg(FPort);
}

QList<TRecordedRequest> OpSim::RequestsTo(const QString &endpoint) const
{
    QList<TRecordedRequest> found;
    // Filters a copy of the whole log by endpoint name; requests that matched no endpoint carry an
    // empty name.
    for (const TRecordedRequest &request : FLog.Requests())
        if (request.Endpoint == endpoint)
            found.append(request);
    return found;
}

qint64 OpSim::BytesSent(const QString &endpoint) const
{
    // The mutex guards the walk over endpoints; the counter itself is atomic because Deliver's
    // callback adds to it from serving threads.
    QMutexLocker lock(&FFaultMutex);
    for (const TRegistered &registered : FEndpoints)
        if (registered.endpoint.Name == endpoint)
            return registered.sent->load();
    return 0;
}

QJsonArray OpSim::EndpointsJson() const
{
    QMutexLocker lock(&FFaultMutex);
    QJsonArray endpoints;
    for (const TRegistered &registered : FEndpoints) {
        // The byte count is written as a double, the number type a QJsonValue holds.
        endpoints.append(QJsonObject{
            {QStringLiteral("name"), registered.endpoint.Name},
            {QStringLiteral("method"), QString::fromLatin1(registered.endpoint.Method)},
            {QStringLiteral("path"), registered.endpoint.Path},
            {QStringLiteral("fault"), registered.fault.ToJson()},
            {QStringLiteral("sent"), double(registered.sent->load())},
        });
    }
    return endpoints;
}

void OpSim::SetFault(const QString &endpoint, const TFault &fault)
{
    QMutexLocker lock(&FFaultMutex);
    for (TRegistered &registered : FEndpoints) {
        if (registered.endpoint.Name == endpoint) {
            // Replaces the live fault and its count; requests already holding a taken copy keep
            // the old one.
            registered.fault = fault;
            return;
        }
    }
    throw TScenarioError(QStringLiteral("no endpoint is named \"%1\"").arg(endpoint).toStdString());
}

TFault OpSim::TakeFault(std::size_t endpoint)
{
    QMutexLocker lock(&FFaultMutex);
    // A positive count is used up by one per request and the fault resets to none at zero; a count
    // of zero yields no fault, and any other count applies every time unchanged. E.g. count 2: the
    // first two requests get the fault, the third gets none.
    TFault &fault = FEndpoints[endpoint].fault;
    const TFault taken = fault;
    if (fault.Count > 0 && --fault.Count == 0)
        fault = TFault{};
    return taken.Count == 0 ? TFault{} : taken;
}

bool OpSim::Sleep(int ms)
{
    std::unique_lock lock(FStopMutex);
    // wait_for with a predicate returns the predicate's value, so true means the full ms passed
    // without a stop and false means stopping, at once if it already was.
    return !FStopSignal.wait_for(lock, std::chrono::milliseconds(ms), [this] { return FStopping; });
}

void OpSim::Serve(const httplib::Request &request, httplib::Response &response)
{
    // cpp-httplib would cut every answer to a requested range (keeping a 200 status); a part
    // is the answering service's business, from the Range header it sees in the request.
    const_cast<httplib::Request &>(request).ranges.clear();
    // Time is taken on arrival, before any fault delay, so the log shows when the request came in.
    TRecordedRequest recorded = Record(request, MonotonicMs() - FStartedMs);
    // Administration requests are answered but never appended to the log.
    if (recorded.Path.startsWith(kAdministration)) {
        if (!ServeAdministration(recorded, response))
            Answer(response, TReply::Refusal(404, QStringLiteral("no such administration request")));
        return;
    }
    // Exact match on method and path, first in registration order; no patterns.
    std::size_t index = 0;
    while (index < FEndpoints.size()
        && (FEndpoints[index].endpoint.Method != recorded.Method || FEndpoints[index].endpoint.Path != recorded.Path))
        ++index;
    // Unmatched requests are still logged, with the 404 status, its note and an empty endpoint
    // name.
    if (index == FEndpoints.size()) {
        const TReply reply = TReply::Refusal(404, QStringLiteral("no endpoint answers %1 %2").arg(QString::fromLatin1(recorded.Method), recorded.Path));
        Answer(response, reply);
        recorded.Status = reply.Status;
        recorded.Note = reply.Note;
        FLog.Append(std::move(recorded));
        return;
    }
    const TEndpoint &endpoint = FEndpoints[index].endpoint;
    recorded.Endpoint = endpoint.Name;
    // Taken once per request, so a counted fault is used up even when the simulator stops during
    // its delay.
    const TFault fault = TakeFault(index);
    if (fault.Kind != TFaultKind::None)
        recorded.Note = QStringLiteral("fault ") + QString::fromUtf8(QJsonDocument(fault.ToJson()).toJson(QJsonDocument::Compact));
    if (fault.DelayMs > 0 && !Sleep(fault.DelayMs))
        return; // stopping: the connection goes without an answer, and unlogged

    TReply reply;
    switch (fault.Kind) {
    case TFaultKind::Down:
        // Headers promise a body that never comes; the client sees the connection drop.
        response.set_content_provider(1, "text/plain", [](std::size_t, std::size_t, httplib::DataSink &) { return false; });
        // Logged without a status, since no answer completes.
        FLog.Append(std::move(recorded));
        return;
    case TFaultKind::Status:
        reply = TReply::Refusal(fault.Status, QStringLiteral("opsim: fault status %1").arg(fault.Status));
        break;
    case TFaultKind::Garbage:
        reply.ContentType = "text/html";
        reply.Body = "<html><body>opsim: this is not the document you asked for</body></html>";
        break;
    case TFaultKind::EmptyData:
        reply = TReply::Json({{QStringLiteral("data"), QJsonArray()}});
        break;
    case TFaultKind::MissingData:
        reply = TReply::Json({{QStringLiteral("msg"), QStringLiteral("opsim: data left out")}});
        break;
    case TFaultKind::EmptyBody:
        reply.ContentType = "text/plain";
        break;
    case TFaultKind::Message:
        reply = TReply::Json({{QStringLiteral("msg"), fault.Message}});
        break;
    case TFaultKind::Redirect:
        reply.Status = 302;
        reply.Headers.append({"Location", Expand(fault.Location).toUtf8()});
        break;
    case TFaultKind::None:
    case TFaultKind::Cut:
    case TFaultKind::WrongLength:
    case TFaultKind::Slow:
        // These kinds still need the handler's reply, and Deliver receives the fault with it; a
        // handler exception becomes a 500 whose note carries the exception text.
        try {
            reply = endpoint.Handler(recorded);
        } catch (const std::exception &error) {
            reply = TReply::Refusal(500, QStringLiteral("opsim: the service failed: ") + QString::fromLocal8Bit(error.what()));
        }
        break;
    }
    // The counter is captured by shared pointer, so the byte callback keeps it alive for as long
    // as the callback lives.
    const std::shared_ptr<std::atomic<qint64>> sent = FEndpoints[index].sent;
    Deliver(response, reply, fault, [this](int ms) { return Sleep(ms); }, [sent](qint64 bytes) { *sent += bytes; });
    // A note from the reply replaces the fault note, which otherwise stays.
    recorded.Status = reply.Status;
    if (!reply.Note.isEmpty())
        recorded.Note = reply.Note;
    FLog.Append(std::move(recorded));
}

bool OpSim::ServeAdministration(const TRecordedRequest &request, httplib::Response &response)
{
    // The part after the prefix picks the request, e.g. "/__opsim/log" gives "log"; the method
    // must match too, and false makes Serve answer 404.
    const QString what = request.Path.mid(kAdministration.size());
    if (what == QLatin1String("log") && request.Method == "GET") {
        TReply reply;
        reply.Body = QJsonDocument(LogJson()).toJson(QJsonDocument::Indented);
        Answer(response, reply);
    } else if (what == QLatin1String("log") && request.Method == "DELETE") {
        ClearLog();
        Answer(response, TReply::Json({{QStringLiteral("msg"), QStringLiteral("log cleared")}}));
    } else if (what == QLatin1String("endpoints") && request.Method == "GET") {
        TReply reply;
        reply.Body = QJsonDocument(EndpointsJson()).toJson(QJsonDocument::Indented);
        Answer(response, reply);
    } else if (what == QLatin1String("gate") && request.Method == "POST" && Gates()) {
        try {
            Answer(response, TReply::Json(Gates()->Administer(QJsonDocument::fromJson(request.Body).object())));
        } catch (const TScenarioError &error) {
            Answer(response, TReply::Refusal(400, QString::fromUtf8(error.what())));
        }
    } else if (what == QLatin1String("fault") && request.Method == "POST") {
        try {
            // A body that is not a JSON object reads as an empty object; errors from
            // TFault::FromJson or an unknown endpoint come back as 400 with their message.
            const QJsonObject change = QJsonDocument::fromJson(request.Body).object();
            SetFault(change.value(QStringLiteral("endpoint")).toString(),
                TFault::FromJson(change.value(QStringLiteral("fault")), QStringLiteral("fault")));
            Answer(response, TReply::Json({{QStringLiteral("msg"), QStringLiteral("fault set")}}));
        } catch (const TScenarioError &error) {
            Answer(response, TReply::Refusal(400, QString::fromUtf8(error.what())));
        }
    } else {
        return false;
    }
    return true;
}

} // namespace zelto::opsim
