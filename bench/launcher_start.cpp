// The launcher's start with the default skin against a bare Qt Widgets window of the same size
// (zelto-bare-window), both started as whole processes in turn, 10 times each: the time from
// starting the process to its first paint (the line each then writes), as medians, and their
// ratio. Also the launcher's resident memory at its first paint, and the proportional memory
// (PSS) of the launcher and its browser helper processes once the notice page has loaded.
#include "BenchMode.h"
#include "BenchResults.h"
#include "SkinFiles.h"
#include "app/AppendedDataWriter.h"
#include "ui/SkinStream.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <optional>
#include <vector>

namespace {

using zelto::bench::PrintResult;

const QByteArray kLauncherPainted = QStringLiteral(u"主窗口已绘制").toUtf8();
const QByteArray kNoticeLoaded = QStringLiteral(u"公告页已载入").toUtf8();
const QByteArray kBarePainted = "painted";
constexpr int kDeadlineMs = 30000;
constexpr int kSettleMs = 1000; // the page is painted, and the helpers settle, after it has loaded

QString PackDefaultLauncher(const QTemporaryDir &folder)
{
    QFile image(QStringLiteral(ZELTO_BIN_DIR "/src/zelto-launcher"));
    if (!image.open(QIODevice::ReadOnly))
        return {};
    QByteArray bytes = image.readAll();
    zelto::TAppendedContent content;
    content.record.sTitle.SetText(QStringLiteral(u"启动测速"));
    content.record.ServerListURL.SetText(QStringLiteral("local"));
    const QByteArray stream = zelto::pack::ComponentStreamOfSkinFile(QStringLiteral(ZELTO_SOURCE_DIR "/skins/default/skin.txt"));
    content.skinStream = zelto::PackSkinStream(stream);
    bytes += zelto::BuildAppendedData(bytes.size(), content).value_or(QByteArray());
    const QString path = folder.filePath(QStringLiteral("launcher"));
    QFile packed(path);
    if (!packed.open(QIODevice::WriteOnly) || packed.write(bytes) != bytes.size())
        return {};
    packed.close();
    packed.setPermissions(packed.permissions() | QFile::ExeOwner);
    return path;
}

// A process of the run, with what it has written on its error output so far.
class TStartedProgram {
public:
    TStartedProgram(const QString &program, const QProcessEnvironment &environment)
    {
        m_process.setProcessEnvironment(environment);
        m_process.setReadChannel(QProcess::StandardError);
        m_process.setStandardOutputFile(QProcess::nullDevice());
        m_clock.start();
        m_process.start(program, {});
    }
    ~TStartedProgram()
    {
        const std::vector<qint64> family = Family();
        for (qint64 pid : family)
            ::kill(pid_t(pid), SIGKILL);
        m_process.waitForFinished();
    }

    // Milliseconds from the start to the line; nothing when it never came.
    std::optional<double> WaitForLine(const QByteArray &line)
    {
        while (!m_output.contains(line)) {
            if (m_clock.elapsed() > kDeadlineMs || !m_process.waitForReadyRead(kDeadlineMs))
                return std::nullopt;
            m_output += m_process.readAllStandardError();
        }
        return double(m_clock.nsecsElapsed()) / 1e6;
    }

    qint64 ProcessId() const { return m_process.processId(); }

    // The process and every process it started, by their parent ids.
    std::vector<qint64> Family() const
    {
        std::vector<qint64> family { ProcessId() };
        for (bool grew = true; grew;) {
            grew = false;
            for (const QString &entry : QDir(QStringLiteral("/proc")).entryList(QDir::Dirs)) {
                bool number = false;
                const qint64 pid = entry.toLongLong(&number);
                if (!number || std::find(family.begin(), family.end(), pid) != family.end())
                    continue;
                if (std::find(family.begin(), family.end(), ParentOf(pid)) != family.end()) {
                    family.push_back(pid);
                    grew = true;
                }
            }
        }
        return family;
    }

private:
    static qint64 ParentOf(qint64 pid)
    {
        QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
        if (!stat.open(QIODevice::ReadOnly))
            return -1;
        const QByteArray line = stat.readAll();
        const QList<QByteArray> fields = line.mid(line.lastIndexOf(')') + 2).split(' ');
        return fields.size() > 1 ? fields[1].toLongLong() : -1;
    }

    QProcess m_process;
    QElapsedTimer m_clock;
    QByteArray m_output;
};

// A figure of /proc/PID/FILE ("VmRSS:" of status, "Pss:" of smaps_rollup), in KiB.
qint64 ProcKilobytes(qint64 pid, const char *file, const QByteArray &field)
{
    QFile status(QStringLiteral("/proc/%1/%2").arg(pid).arg(QLatin1String(file)));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray &line : status.readAll().split('\n')) {
        if (line.startsWith(field))
            return line.mid(field.size()).trimmed().split(' ').first().toLongLong();
    }
    return 0;
}

double Median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values.empty() ? 0 : values[values.size() / 2];
}

} // namespace

int main(int argc, char **argv)
{
    using namespace zelto::bench;
    TakeQuickOption(argc, argv);
    QCoreApplication app(argc, argv);
    const int starts = FullOrQuick(10, 3);
    QTemporaryDir folder;
    const QString launcher = PackDefaultLauncher(folder);
    if (launcher.isEmpty()) {
        std::fprintf(stderr, "cannot pack the launcher\n");
        return 1;
    }
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    environment.insert(QStringLiteral("QTWEBENGINE_DISABLE_SANDBOX"), QStringLiteral("1"));
    environment.insert(QStringLiteral("TMPDIR"), folder.path());
    environment.insert(QStringLiteral("HOME"), folder.path());
    environment.insert(QStringLiteral("XDG_CACHE_HOME"), folder.filePath(QStringLiteral("cache")));
    environment.insert(QStringLiteral("XDG_CONFIG_HOME"), folder.filePath(QStringLiteral("config")));
    environment.insert(QStringLiteral("XDG_DATA_HOME"), folder.filePath(QStringLiteral("data")));
    environment.insert(QStringLiteral("ZELTO_TRACE"), QStringLiteral("-"));

    std::vector<double> launcherMs, bareMs, residentMiB;
    double wholeMiB = 0;
    for (int i = 0; i < starts; ++i) {
        {
            TStartedProgram run(launcher, environment);
            const std::optional<double> painted = run.WaitForLine(kLauncherPainted);
            if (!painted) {
                std::fprintf(stderr, "the launcher's window was not painted\n");
                return 1;
            }
            launcherMs.push_back(*painted);
            residentMiB.push_back(double(ProcKilobytes(run.ProcessId(), "status", "VmRSS:")) / 1024);
            if (i == 0 && run.WaitForLine(kNoticeLoaded)) {
                QThread::msleep(kSettleMs);
                qint64 pss = 0;
                for (qint64 pid : run.Family())
                    pss += ProcKilobytes(pid, "smaps_rollup", "Pss:");
                wholeMiB = double(pss) / 1024;
            }
        }
        TStartedProgram bare(QStringLiteral(ZELTO_BIN_DIR "/bench/zelto-bare-window"), environment);
        const std::optional<double> painted = bare.WaitForLine(kBarePainted);
        if (!painted) {
            std::fprintf(stderr, "the bare window was not painted\n");
            return 1;
        }
        bareMs.push_back(*painted);
    }
    const double ours = Median(launcherMs);
    const double peer = Median(bareMs);
    std::printf("START launcher %.1f ms, bare window %.1f ms (medians of %d), ratio %.2f; %.1f MiB resident at the "
                "first paint, %.1f MiB PSS in all with the notice page\n",
        ours, peer, starts, ours / peer, Median(residentMiB), wholeMiB);
    PrintResult("launcher_start.ours", ours, "ms");
    PrintResult("launcher_start.peer", peer, "ms");
    PrintResult("launcher_start.ratio", ours / peer);
    PrintResult("launcher_start.starts", starts);
    PrintResult("launcher_start.memory", Median(residentMiB), "MiB");
    PrintResult("launcher_start.whole_memory", wholeMiB, "MiB");
    return wholeMiB > 0 ? 0 : 1;
}
