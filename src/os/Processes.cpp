#include "os/Processes.h"

#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTimer>
#include <QtEndian>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <optional>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace zelto::os {
namespace {

constexpr qint64 kPeOffsetField = 0x3C;
// The system keeps the first 15 bytes of a process's name.
constexpr qsizetype kProcessNameBytes = 15;
constexpr int kRunningPollMs = 20;
// No real image puts its PE header further out; a larger value is not a Windows program.
constexpr quint32 kMaxPeOffset = 0x10000;

TProgramStart NotStarted(int errorCode, const QString &reason)
{
    TProgramStart result;
    result.errorCode = errorCode;
    result.reason = reason;
    return result;
}

QString SystemReason(const QString &what, int errorCode)
{
    return QStringLiteral("%1: %2").arg(what, QString::fromLocal8Bit(std::strerror(errorCode)));
}

// A program image of this system or a script naming its interpreter.
bool IsRunnableFormat(const QString &program)
{
    QFile file(program);
    if (!file.open(QIODevice::ReadOnly))
        return true; // readable by the system only; let it decide
    const QByteArray start = file.read(4);
    return start == QByteArrayView("\x7F" "ELF") || start.startsWith("#!");
}

// What the system would refuse, found before starting: QProcess reports a failed start only
// as text, while the player is shown the error number.
int PreflightError(const QString &program, const QString &workingFolder)
{
    if (::access(QFile::encodeName(program).constData(), X_OK) != 0)
        return errno;
    if (!IsRunnableFormat(program))
        return ENOEXEC;
    if (workingFolder.isEmpty())
        return 0;
    if (!QFileInfo(workingFolder).isDir())
        return QFileInfo::exists(workingFolder) ? ENOTDIR : ENOENT;
    if (::access(QFile::encodeName(workingFolder).constData(), X_OK) != 0)
        return errno;
    return 0;
}

TProgramStart Started(qint64 processId)
{
    TProgramStart result;
    result.started = true;
    result.processId = processId;
    return result;
}

// What the system shows as the process's name, with its line end; empty once it has gone.
QByteArray ProcessName(pid_t processId)
{
    QFile comm(QStringLiteral("/proc/%1/comm").arg(processId));
    return comm.open(QIODevice::ReadOnly) ? comm.readAll() : QByteArray();
}

// The program as a child of ours, so that its end and status are seen; in a session of its
// own, so that it outlives us and a signal to our terminal does not reach it. Nothing on its
// input. The process id, or nothing with errno set.
std::optional<pid_t> Spawn(const QString &program, const QStringList &arguments, const QString &workingFolder,
                           const QProcessEnvironment &environment)
{
    QByteArrayList argumentBytes { QFile::encodeName(program) };
    for (const QString &argument : arguments)
        argumentBytes << argument.toUtf8();
    QByteArrayList environmentBytes;
    for (const QString &variable : environment.toStringList())
        environmentBytes << variable.toUtf8();
    const auto pointers = [](QByteArrayList &list) {
        std::vector<char *> result;
        for (QByteArray &bytes : list)
            result.push_back(bytes.data());
        result.push_back(nullptr);
        return result;
    };
    std::vector<char *> argv = pointers(argumentBytes);
    std::vector<char *> envp = pointers(environmentBytes);
    const QByteArray folder = QFile::encodeName(workingFolder);

    posix_spawn_file_actions_t actions;
    posix_spawnattr_t attributes;
    posix_spawn_file_actions_init(&actions);
    posix_spawnattr_init(&attributes);
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    if (!folder.isEmpty())
        posix_spawn_file_actions_addchdir_np(&actions, folder.constData());
    sigset_t noSignals;
    sigemptyset(&noSignals);
    sigset_t defaults;
    sigemptyset(&defaults);
    sigaddset(&defaults, SIGPIPE);
    posix_spawnattr_setsigmask(&attributes, &noSignals);
    posix_spawnattr_setsigdefault(&attributes, &defaults);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSID | POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);
    pid_t processId = 0;
    const int error = posix_spawn(&processId, argv.front(), &actions, &attributes, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    posix_spawnattr_destroy(&attributes);
    if (error != 0) {
        errno = error;
        return std::nullopt;
    }
    return processId;
}

} // namespace

bool ProcessRunning(qint64 processId)
{
    if (processId <= 0)
        return false;
    if (::kill(static_cast<pid_t>(processId), 0) != 0 && errno != EPERM)
        return false;
    // "/proc/<pid>/stat" is "pid (name) S ..."; the state follows the last parenthesis.
    QFile stat(QStringLiteral("/proc/%1/stat").arg(processId));
    if (!stat.open(QIODevice::ReadOnly))
        return true;
    const QByteArray line = stat.readAll();
    const qsizetype close = line.lastIndexOf(')');
    return close < 0 || close + 2 >= line.size() || line.at(close + 2) != 'Z';
}

bool StartHiddenScript(const QString &scriptPath, const QString &workingFolder)
{
    return QProcess::startDetached(QStringLiteral("nice"),
        { QStringLiteral("-n"), QStringLiteral("19"), QStringLiteral("sh"), scriptPath }, workingFolder);
}

bool IsWindowsImage(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    const QByteArray dosHeader = file.read(kPeOffsetField + 4);
    if (dosHeader.size() < kPeOffsetField + 4 || !dosHeader.startsWith("MZ"))
        return false;
    const quint32 peOffset = qFromLittleEndian<quint32>(dosHeader.constData() + kPeOffsetField);
    return peOffset <= kMaxPeOffset && file.seek(peOffset) && file.read(4) == QByteArrayView("PE\0\0", 4);
}

int WindowsImageBits(const QString &path)
{
    constexpr quint16 kMachineI386 = 0x014C;
    constexpr quint16 kMachineAmd64 = 0x8664;
    if (!IsWindowsImage(path))
        return 0;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly) || !file.seek(kPeOffsetField))
        return 0;
    const QByteArray offset = file.read(4);
    // The machine field follows the "PE\0\0" signature.
    if (offset.size() != 4 || !file.seek(qFromLittleEndian<quint32>(offset.constData()) + 4))
        return 0;
    const QByteArray machine = file.read(2);
    if (machine.size() != 2)
        return 0;
    switch (qFromLittleEndian<quint16>(machine.constData())) {
    case kMachineI386:
        return 32;
    case kMachineAmd64:
        return 64;
    default:
        return 0;
    }
}

TProgramStart StartDetachedProgram(const QString &program, const QStringList &arguments,
                                   const QString &workingFolder)
{
    // A Windows build creates the process with `program` as the application name and the
    // command line built from it, so that an unquoted path with spaces can never start
    // another program ("C:\Program.exe" for "C:\Program Files\...").
    // A bare name is the file in the current folder, the one the checks below look at: the
    // process start would otherwise look it up on the search path and run another program.
    const QString executable = QFileInfo(program).absoluteFilePath();
    if (const int error = PreflightError(executable, workingFolder))
        return NotStarted(error, SystemReason(executable, error));

    QProcess process;
    process.setProgram(executable);
    process.setArguments(arguments);
    process.setWorkingDirectory(workingFolder);
    qint64 processId = 0;
    // Once the checks above have passed, what is left is mostly the system refusing a new
    // process (or a script's missing interpreter).
    if (!process.startDetached(&processId))
        return NotStarted(EAGAIN, process.errorString());
    return Started(processId);
}

TProgramStart StartProgramUntilRunning(const QString &program, const QStringList &arguments,
                                       const QString &workingFolder, const QProcessEnvironment &environment,
                                       const QString &runningName, int deadlineMs)
{
    if (const int error = PreflightError(program, workingFolder))
        return NotStarted(error, SystemReason(program, error));
    const std::optional<pid_t> spawned = Spawn(program, arguments, workingFolder, environment);
    if (!spawned)
        return NotStarted(errno, SystemReason(program, errno));
    const pid_t processId = *spawned;

    const QByteArray comm = QFile::encodeName(runningName).left(kProcessNameBytes) + '\n';
    std::optional<TProgramStart> outcome;
    QElapsedTimer clock;
    clock.start();
    const auto look = [&] {
        int status = 0;
        if (::waitpid(processId, &status, WNOHANG) == processId) {
            const int code = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
            const QString reason = QStringLiteral("%1 ended with status %2 before %3 ran").arg(program, QString::number(code), runningName);
            outcome = code == 0 ? Started(processId) : NotStarted(code, reason);
        } else if (ProcessName(processId) == comm) {
            outcome = Started(processId);
        } else if (clock.hasExpired(deadlineMs)) {
            outcome = NotStarted(ETIMEDOUT, QStringLiteral("%1 was not running after %2 ms").arg(runningName, QString::number(deadlineMs)));
            outcome->processId = processId;
        }
        return outcome.has_value();
    };
    if (!look()) {
        QEventLoop loop;
        QTimer tick;
        QObject::connect(&tick, &QTimer::timeout, &loop, [&] {
            if (look())
                loop.quit();
        });
        tick.start(kRunningPollMs);
        loop.exec(QEventLoop::ExcludeUserInputEvents);
    }
    return *outcome;
}

} // namespace zelto::os
