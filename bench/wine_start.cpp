// The game start through Wine: from the start button's call (`StartGame`, after the login)
// until the client process runs under Wine, for a first start (the launcher makes the
// title's prefix) and a later start (the prefix is there, Wine's server has ended, as when
// the player comes back), against Wine's loader starting the same Windows stand-in directly
// under the same locale and settings, timed the same way: until the process runs under the
// program's name. A first start of each makes a new prefix its own way; the later starts of
// both run in one prefix. Every start's stand-in has ended and its Wine
// server is stopped before the next start is timed.
#include "BenchMode.h"
#include "BenchResults.h"
#include "ProbeInstall.h"

#include "base/BrelPath.h"
#include "base/GameType.h"
#include "base/LauncherConfiguration.h"
#include "base/RunningClients.h"
#include "catalog/uServerList.h"
#include "launch/GameStart.h"
#include "launch/WindowsProgramStart.h"
#include "os/WineLoaders.h"
#include "platform/PlatformSession.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>

#include <benchmark/benchmark.h>

#include <optional>
#include <string>
#include <sys/wait.h>

namespace {

constexpr qint64 kStartDeadlineMs = 120000;

const QString kExecutable = QStringLiteral("Game.exe");

// The bench's folders: the client (its path holds a space and Chinese, as players' do), the prefixes.
struct TBenchFolders {
    QTemporaryDir root;
    QString client = root.filePath(QStringLiteral(u"测速 客户端")) + QLatin1Char('/');
    int prefixes = 0;
    const QString none;

    QString NewPrefix() { return root.filePath(QStringLiteral("prefix-%1").arg(++prefixes)); }
};

TBenchFolders &Folders()
{
    static TBenchFolders folders;
    return folders;
}

const zelto::os::TWineLoaders &Loaders()
{
    static const zelto::os::TWineLoaders loaders = zelto::os::FindWineLoaders();
    return loaders;
}

// The environment the launcher gives Wine, for the peer; while a prefix is made, without the
// .NET and Internet Explorer stand-ins (any DLL override costs a later start a third of a
// second, so the launcher sets it only then).
QProcessEnvironment WineEnvironment(const QString &prefix)
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("WINEPREFIX"), prefix);
    environment.insert(QStringLiteral("LC_ALL"), QLatin1String(zelto::kWineLocale));
    environment.insert(QStringLiteral("WINEDEBUG"), QStringLiteral("-all"));
    if (!QFileInfo::exists(prefix))
        environment.insert(QStringLiteral("WINEDLLOVERRIDES"), QStringLiteral("mscoree,mshtml="));
    return environment;
}

// Until the stand-in has ended and the prefix's Wine server is gone: the next start is cold.
void Settle(qint64 clientProcess, const QString &prefix)
{
    if (clientProcess > 0)
        ::waitpid(pid_t(clientProcess), nullptr, 0);
    QProcess server;
    server.setProcessEnvironment(WineEnvironment(prefix));
    server.start(QFileInfo(Loaders().loader32).absolutePath() + QStringLiteral("/wineserver"), { QStringLiteral("-k") });
    server.waitForFinished();
}

class BenchHost final : public zelto::IGameStartHost {
public:
    BenchHost() { configuration.sTitle.SetText(QStringLiteral(u"启动测速")); }

    const zelto::TLauncherConfiguration &Configuration() const override { return configuration; }
    const zelto::TServerInfo &ServerInfo() const override { return serverInfo; }
    zelto::TSelectedServer SelectedServer() const override
    {
        return { QStringLiteral(u"一区"), {}, QStringLiteral("127.0.0.1"), 7000, 21 };
    }
    void OpenFirstAidRun() override {}
    void EndLauncher() override { ended = true; }
    void Print(zelto::TMessageType type, const QString &message) override
    {
        if (type == zelto::TMessageType::mtError)
            error = message;
    }

    zelto::TLauncherConfiguration configuration;
    zelto::TServerInfo serverInfo;
    bool ended = false;
    QString error;
};

// The seconds of one press of start in the prefix until the client ran; the reason when it did not.
std::optional<double> OurStart(const QString &prefix, std::string &failure)
{
    qputenv("WINEPREFIX", QFile::encodeName(prefix));
    zelto::RunningClients().clear();
    zelto::PlatformSession().user_id = QStringLiteral("bench"); // logged in
    BenchHost host;
    zelto::TGameStart start(host);
    QElapsedTimer elapsed;
    elapsed.start();
    start.StartGame();
    const double seconds = double(elapsed.nsecsElapsed()) / 1e9;
    if (!host.ended) {
        failure = "the client did not start: " + host.error.toStdString();
        return std::nullopt;
    }
    Settle(zelto::RunningClients().value(0).toLongLong(), prefix);
    return seconds;
}

// The seconds until Wine's loader, started on the stand-in, runs under its name.
std::optional<double> WineStart(const QString &prefix, std::string &failure)
{
    QProcess wine;
    wine.setProcessEnvironment(WineEnvironment(prefix));
    wine.setWorkingDirectory(Folders().client);
    wine.setStandardOutputFile(QProcess::nullDevice());
    wine.setStandardErrorFile(QProcess::nullDevice());
    QElapsedTimer elapsed;
    elapsed.start();
    wine.start(Loaders().loader32, { Folders().client + kExecutable, QStringLiteral("bench") });
    const QString comm = QStringLiteral("/proc/%1/comm").arg(wine.processId());
    bool running = false;
    while (!running && elapsed.elapsed() < kStartDeadlineMs && wine.state() != QProcess::NotRunning) {
        QFile name(comm);
        running = name.open(QIODevice::ReadOnly) && name.readAll().trimmed() == kExecutable.toUtf8();
        if (!running)
            QThread::usleep(1000);
    }
    const double seconds = double(elapsed.nsecsElapsed()) / 1e9;
    wine.waitForFinished(int(kStartDeadlineMs));
    Settle(0, prefix);
    if (!running) {
        failure = "wine did not run the stand-in";
        return std::nullopt;
    }
    return seconds;
}

using TStart = std::optional<double> (*)(const QString &, std::string &);

// The prefix the later starts share, made by one start of ours outside the timing: the
// difference between the two is then what the launcher does, not how the prefix was made.
const QString &LaterPrefix(std::string &failure)
{
    static const QString prefix = Folders().NewPrefix();
    static const bool made = OurStart(prefix, failure).has_value();
    static const std::string madeFailure = failure;
    failure = madeFailure;
    return made ? prefix : Folders().none;
}

// Each start in a new prefix, or (later) each in the prefix made by an earlier start.
void TimeStarts(benchmark::State &state, TStart start, bool later)
{
    std::string failure;
    const QString laterPrefix = later ? LaterPrefix(failure) : QString();
    if (later && laterPrefix.isEmpty()) {
        state.SkipWithError(failure.c_str());
        return;
    }
    for (auto _ : state) {
        const std::optional<double> seconds = start(later ? laterPrefix : Folders().NewPrefix(), failure);
        if (!seconds) {
            state.SkipWithError(failure.c_str());
            return;
        }
        state.SetIterationTime(*seconds);
    }
}

void FirstStartOurs(benchmark::State &state) { TimeStarts(state, OurStart, false); }
void FirstStartWine(benchmark::State &state) { TimeStarts(state, WineStart, false); }
void LaterStartOurs(benchmark::State &state) { TimeStarts(state, OurStart, true); }
void LaterStartWine(benchmark::State &state) { TimeStarts(state, WineStart, true); }

} // namespace

int main(int argc, char **argv)
{
    using namespace zelto::bench;
    TakeQuickOption(argc, argv);
    QCoreApplication application(argc, argv);
    if (Loaders().loader32.isEmpty()) {
        std::fprintf(stderr, "the 32-bit Wine (wine32:i386) is not installed\n");
        return 1;
    }
    TBenchFolders &folders = Folders();
    try {
        zelto::probe::InstallProbe(QStringLiteral(ZELTO_BIN_DIR "/tools/zelto-probe-win32.exe"), folders.client,
                                   zelto::TClientKind::Cocos);
    } catch (const std::runtime_error &error) {
        std::fprintf(stderr, "%s\n", error.what());
        return 1;
    }
    zelto::GameType = QStringLiteral("brel");
    zelto::g_sBrelPath = folders.client;
    qputenv("ZELTO_PROBE_OUT", QFile::encodeName(folders.root.filePath(QStringLiteral("report.json"))));

    const int firstStarts = FullOrQuick(3, 1);
    const int laterStarts = FullOrQuick(10, 2);
    const std::pair<const char *, void (*)(benchmark::State &)> benchmarks[] = {
        { "FirstStartOurs", FirstStartOurs }, { "FirstStartWine", FirstStartWine },
        { "LaterStartOurs", LaterStartOurs }, { "LaterStartWine", LaterStartWine } };
    for (const auto &[name, function] : benchmarks) {
        const bool first = std::string(name).starts_with("First");
        benchmark::RegisterBenchmark(name, function)
            ->Iterations(first ? firstStarts : laterStarts)->UseManualTime()->Unit(benchmark::kMillisecond);
    }
    ResultReporter reporter;
    RunBenchmarks(argc, argv, reporter);
    const bool first = PrintComparison(reporter, "wine_start.first", "FirstStartOurs", "FirstStartWine",
                                       "first start through Wine, ours / wine");
    const bool later = PrintComparison(reporter, "wine_start.later", "LaterStartOurs", "LaterStartWine",
                                       "later start through Wine, ours / wine");
    PrintResult("wine_start.first_starts", firstStarts);
    PrintResult("wine_start.later_starts", laterStarts);
    return first && later ? 0 : 1;
}
