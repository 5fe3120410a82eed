#pragma once

// What the benchmarks of the real launcher share: a launcher packed with the default skin, its
// run as a process of its own with its folders and trace, and what /proc says of it.
#include "SkinFiles.h"
#include "base/AppendedDataWriter.h"
#include "ui/SkinStream.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>

#include <algorithm>
#include <csignal>
#include <optional>
#include <unistd.h>
#include <vector>

namespace zelto::bench {

// A launcher for the title with the default skin, written to `path`; false when it could not be.
inline bool PackLauncher(const QString &path, const TLauncherConfiguration &record)
{
    QFile image(QStringLiteral(ZELTO_BIN_DIR "/src/zelto-launcher"));
    if (!image.open(QIODevice::ReadOnly))
        return false;
    QByteArray bytes = image.readAll();
    TAppendedContent content;
    content.record = record;
    content.skinStream = PackSkinStream(pack::ComponentStreamOfSkinFile(QStringLiteral(ZELTO_SOURCE_DIR "/skins/default/skin.txt")));
    bytes += BuildAppendedData(bytes.size(), content).value_or(QByteArray());
    QFile packed(path);
    if (!packed.open(QIODevice::WriteOnly) || packed.write(bytes) != bytes.size())
        return false;
    packed.close();
    return packed.setPermissions(packed.permissions() | QFile::ExeOwner);
}

// The environment of a launcher run: offscreen, its trace on the error output, every folder it
// keeps things in inside `folder`.
inline QProcessEnvironment LauncherEnvironment(const QString &folder)
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    environment.insert(QStringLiteral("QTWEBENGINE_DISABLE_SANDBOX"), QStringLiteral("1"));
    for (const auto &[variable, name] : { std::pair { "TMPDIR", "tmp" }, { "HOME", "home" }, { "XDG_CACHE_HOME", "cache" },
             { "XDG_CONFIG_HOME", "config" }, { "XDG_DATA_HOME", "data" } }) {
        const QString path = folder + QLatin1Char('/') + QLatin1String(name);
        QDir().mkpath(path);
        environment.insert(QLatin1String(variable), path);
    }
    environment.insert(QStringLiteral("ZELTO_TRACE"), QStringLiteral("-"));
    return environment;
}

// A figure of /proc/PID/FILE ("VmRSS:" of status, "Pss:" of smaps_rollup), in KiB.
inline qint64 ProcKilobytes(qint64 pid, const char *file, const QByteArray &field)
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

// The fields of /proc/PID/stat after the program's name.
inline QList<QByteArray> StatFields(qint64 pid)
{
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!stat.open(QIODevice::ReadOnly))
        return {};
    const QByteArray line = stat.readAll();
    return line.mid(line.lastIndexOf(')') + 2).split(' ');
}

// The processor time (user and system) the process has used so far, every thread of it.
inline double CpuSeconds(qint64 pid)
{
    const QList<QByteArray> fields = StatFields(pid);
    if (fields.size() < 13)
        return 0;
    return double(fields[11].toLongLong() + fields[12].toLongLong()) / double(sysconf(_SC_CLK_TCK));
}

// A program started for the benchmark, with what it has written on its error output so far;
// it ends with the object, and so does every process it started.
class TStartedProgram {
public:
    static constexpr int kDeadlineMs = 60000;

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
        for (qint64 pid : Family())
            ::kill(pid_t(pid), SIGKILL);
        m_process.waitForFinished();
    }
    TStartedProgram(const TStartedProgram &) = delete;
    TStartedProgram &operator=(const TStartedProgram &) = delete;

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
                const QList<QByteArray> fields = number ? StatFields(pid) : QList<QByteArray>();
                if (fields.size() < 2 || std::find(family.begin(), family.end(), pid) != family.end())
                    continue;
                if (std::find(family.begin(), family.end(), fields[1].toLongLong()) != family.end()) {
                    family.push_back(pid);
                    grew = true;
                }
            }
        }
        return family;
    }

private:
    QProcess m_process;
    QElapsedTimer m_clock;
    QByteArray m_output;
};

} // namespace zelto::bench
