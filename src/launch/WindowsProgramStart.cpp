/*
 * Starts a program for the launcher: a Windows image goes through Wine, and anything else starts
 * detached. On the Wine route the image's bitness picks a loader, and the machine is checked for
 * that loader, the Wine locale and a Chinese font. A per-title prefix is prepared by importing
 * registry settings whenever its drive_c folder or its kept settings file is not in place. The
 * kept file, compared byte for byte with freshly built settings, lets a later start skip
 * preparation. The program then runs under the loader until it is seen running or the deadline
 * passes.
 */
#include "launch/WindowsProgramStart.h"

#include "base/Trace.h"
#include "os/ChineseFonts.h"
#include "os/Locales.h"

#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTimer>

#include <cerrno>

namespace zelto {
namespace {

// A new prefix takes 10 to 15 seconds on a small machine; an update of Wine makes the next
// start of any program in it refresh the prefix as well.
constexpr int kPreparationDeadlineMs = 180000;
constexpr int kRunningDeadlineMs = 120000;

// A not-started result carrying an errno-style code and a reason for the trace.
os::TProgramStart NotStarted(int errorCode, const QString &reason)
{
    os::TProgramStart start;
    start.errorCode = errorCode;
    start.reason = reason;
    return start;
}

QProcessEnvironment WineEnvironment(const QString &prefix)
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("WINEPREFIX"), prefix);
    // Above LANG and every LC_ variable the player's desktop sets.
    environment.insert(QStringLiteral("LC_ALL"), QLatin1String(kWineLocale));
    // Wine's notes on what it does not implement are for developers; the player's own choice stays.
    if (!environment.contains(QStringLiteral("WINEDEBUG")))
        environment.insert(QStringLiteral("WINEDEBUG"), QStringLiteral("-all"));
    return environment;
}

// Keeps the title usable as one folder name: "A/B" becomes "A_B", and an empty title, "." or ".."
// falls back to "zelto".
QString TitleFolderName(const QString &title)
{
    QString name = title;
    name.replace(QLatin1Char('/'), QLatin1Char('_'));
    return name.isEmpty() || name == QLatin1String(".") || name == QLatin1String("..") ? QStringLiteral("zelto") : name;
}

// Made (Wine writes its registry files only later, once its server ends) and given these settings.
bool PrefixReady(const QString &prefix, const QByteArray &settings)
{
    QFile given(prefix + QLatin1Char('/') + QLatin1String(kPrefixSettingsFile));
    // Both tests are needed: a changed Chinese font family changes the settings bytes, so an
    // existing prefix is prepared again.
    return QFileInfo(prefix + QStringLiteral("/drive_c")).isDir() && given.open(QIODevice::ReadOnly)
        && given.readAll() == settings;
}

// Runs Wine's regedit on the settings, which makes the prefix first when it is new; the
// settings file is kept in the prefix once imported, so that a later start finds it ready.
os::TProgramStart PreparePrefix(const QString &loader, const QString &prefix, const QByteArray &settings)
{
    const QString settingsPath = prefix + QLatin1Char('/') + QLatin1String(kPrefixSettingsFile);
    // The settings are written beside the kept file under .new and take its name only after
    // regedit succeeds, so a failed import never leaves a file that PrefixReady accepts.
    const QString pending = settingsPath + QStringLiteral(".new");
    QFile file(pending);
    if (!QDir().mkpath(prefix) || !file.open(QIODevice::WriteOnly) || file.write(settings) != settings.size())
        return NotStarted(EACCES, QStringLiteral("cannot write %1: %2").arg(pending, file.errorString()));
    file.close();

    QProcessEnvironment environment = WineEnvironment(prefix);
    // A new prefix offers to download .NET and Internet Explorer stand-ins, which no game
    // client here uses: the player would be asked to wait for a download.
    const QString overrides = environment.value(QStringLiteral("WINEDLLOVERRIDES"));
    // An empty load order disables these DLLs; the player's own overrides follow after a ";", so
    // "d3d9=n" becomes "mscoree,mshtml=;d3d9=n".
    environment.insert(QStringLiteral("WINEDLLOVERRIDES"),
                       QStringLiteral("mscoree,mshtml=") + (overrides.isEmpty() ? QString() : QLatin1Char(';') + overrides));
    QProcess regedit;
    regedit.setProgram(loader);
    regedit.setArguments({ QStringLiteral("regedit"), QStringLiteral("/S"), QFileInfo(pending).fileName() });
    regedit.setWorkingDirectory(prefix);
    regedit.setProcessEnvironment(environment);
    regedit.setProcessChannelMode(QProcess::ForwardedChannels);
    regedit.setStandardInputFile(QProcess::nullDevice());
    QEventLoop loop;
    QObject::connect(&regedit, &QProcess::finished, &loop, &QEventLoop::quit);
    QObject::connect(&regedit, &QProcess::errorOccurred, &loop, &QEventLoop::quit);
    QTimer::singleShot(kPreparationDeadlineMs, &loop, &QEventLoop::quit);
    regedit.start();
    // When start fails at once, the process is already not running and the loop is skipped.
    // Otherwise the loop ends on exit, on a process error or at the deadline, and it ignores user
    // input meanwhile.
    if (regedit.state() != QProcess::NotRunning)
        loop.exec(QEventLoop::ExcludeUserInputEvents);
    // A process still running after the loop means the deadline passed: it is killed and waited
    // for before the result is returned.
    if (regedit.state() != QProcess::NotRunning) {
        regedit.kill();
        regedit.waitForFinished();
        return NotStarted(ETIMEDOUT,
                          QStringLiteral("Wine did not prepare %1 within %2 ms").arg(prefix, QString::number(kPreparationDeadlineMs)));
    }
    if (regedit.error() == QProcess::FailedToStart)
        return NotStarted(ENOEXEC, QStringLiteral("%1: %2").arg(loader, regedit.errorString()));
    if (regedit.exitStatus() != QProcess::NormalExit || regedit.exitCode() != 0)
        return NotStarted(regedit.exitCode(),
                          QStringLiteral("Wine's regedit ended with status %1 in %2").arg(regedit.exitCode()).arg(prefix));
    // The old file is removed first so the rename can take its name; if the rename fails, only the
    // trace notes it, and the next start finds the prefix unready and prepares it again.
    QFile::remove(settingsPath);
    if (!QFile::rename(pending, settingsPath))
        Trace(QStringLiteral("cannot keep %1 as %2").arg(pending, settingsPath));
    os::TProgramStart prepared;
    prepared.started = true;
    return prepared;
}

os::TProgramStart StartWindowsProgram(const QString &program, const QStringList &arguments,
                                      const QString &workingFolder, const TProgramRoad &road)
{
    const QString name = QFileInfo(program).fileName();
    const int bits = os::WindowsImageBits(program);
    if (bits == 0)
        return NotStarted(ENOEXEC, QStringLiteral("%1 is a Windows program for neither x86 nor x86-64 processors").arg(program));
    const os::TWineLoaders loaders = os::FindWineLoaders();
    const QString chineseFamily = os::ChineseFontFamily();
    // Every missing piece is gathered first, so the player learns all packages to install in one
    // message.
    const QStringList missing = MissingPackages(bits, loaders, os::LocaleInstalled(kWineLocale), !chineseFamily.isEmpty());
    if (!missing.isEmpty()) {
        os::TProgramStart start = NotStarted(ENOENT, QStringLiteral("%1 needs %2").arg(program, missing.join(QLatin1Char(' '))));
        start.missing = MissingPackagesText(name, bits, missing);
        return start;
    }

    const QString prefix = WinePrefix(road.title);
    const QByteArray settings = PrefixSettings(chineseFamily);
    if (!PrefixReady(prefix, settings)) {
        Trace(QStringLiteral("Wine prefix %1: preparing").arg(prefix));
        // The notice appears before the wait, which can last until the preparation deadline.
        road.progress(kPreparingWine);
        const os::TProgramStart prepared = PreparePrefix(loaders.ForPrefix(), prefix, settings);
        if (!prepared.started)
            return prepared;
    }
    // The program runs under the loader for its bitness, with its path first and its arguments
    // after, in the prepared prefix.
    return os::StartProgramUntilRunning(loaders.For(bits), QStringList { program } + arguments, workingFolder,
                                        WineEnvironment(prefix), name, kRunningDeadlineMs);
}

} // namespace

const QString kPreparingWine = QStringLiteral(u"正在准备运行环境...");

QString WinePrefix(const QString &title)
{
    // A WINEPREFIX set by the player wins over the per-title folder under the generic data
    // location.
    const QString chosen = qEnvironmentVariable("WINEPREFIX");
    if (!chosen.isEmpty())
        return chosen;
    return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) + QStringLiteral("/zelto-launcher/wine/")
        + TitleFolderName(title);
}

QStringList MissingPackages(int bits, const os::TWineLoaders &loaders, bool localeInstalled, bool chineseFont)
{
    QStringList packages;
    // A 32-bit program with no 32-bit loader, on a machine lacking the locale, gives "wine32:i386
    // locales-all".
    if (loaders.For(bits).isEmpty())
        packages << (bits == 64 ? QStringLiteral("wine64") : QStringLiteral("wine32:i386"));
    if (!localeInstalled)
        packages << QStringLiteral("locales-all");
    if (!chineseFont)
        packages << QStringLiteral("fonts-wqy-microhei");
    return packages;
}

QString MissingPackagesText(const QString &programName, int bits, const QStringList &packages)
{
    return QStringLiteral(u"“%1”是%2位Windows程序，需要先安装%3才能运行")
        .arg(programName, QString::number(bits), packages.join(QLatin1Char(' ')));
}

QByteArray PrefixSettings(const QString &chineseFamily)
{
    // Registry files with text outside ASCII are UTF-16 with a byte-order mark.
    QString text = QStringLiteral("Windows Registry Editor Version 5.00\r\n\r\n"
                                  "[HKEY_CURRENT_USER\\Software\\Wine\\Fonts\\Replacements]\r\n");
    QString family = chineseFamily;
    // Backslashes and double quotes in the family are escaped for the quoted registry value.
    family.replace(QLatin1Char('\\'), QLatin1String("\\\\")).replace(QLatin1Char('"'), QLatin1String("\\\""));
    for (const QString &name : os::WindowsChineseFontNames())
        text += QStringLiteral("\"%1\"=\"%2\"\r\n").arg(name, family);
    // Each UTF-16 unit is written low byte first after the FF FE mark, so 'A' becomes 41 00.
    QByteArray bytes("\xFF\xFE");
    for (const QChar c : text)
        bytes.append(char(c.unicode() & 0xFF)).append(char(c.unicode() >> 8));
    return bytes;
}

os::TProgramStart StartProgram(const QString &program, const QStringList &arguments, const QString &workingFolder,
                               const TProgramRoad &road)
{
    // The path is made absolute before the image test and before either start route.
    const QString absoluteProgram = QFileInfo(program).absoluteFilePath();
    if (os::IsWindowsImage(absoluteProgram))
        return StartWindowsProgram(absoluteProgram, arguments, workingFolder, road);
    return os::StartDetachedProgram(absoluteProgram, arguments, workingFolder);
}

} // namespace zelto
