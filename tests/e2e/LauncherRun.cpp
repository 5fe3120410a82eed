/*
 * Runs the launcher as a child process for one test. The constructor writes the script, hands over
 * the environment and starts the process. From then on, output accumulates through readyRead. The
 * waits poll through WaitFor up to the deadline and then collect any leftover output. The
 * destructor kills a launcher that is still running.
 */
#include "LauncherRun.h"

#include "support/EventWait.h"

#include <QFile>

#include <gtest/gtest.h>

namespace zelto::testing {
namespace {

// Only a deadline against a hung launcher: the script's own waits end long before it.
constexpr int kRunDeadlineMs = 90000;

} // namespace

TLauncherRun::TLauncherRun(const QString &launcher, const QStringList &script, const QString &scriptPath,
    QProcessEnvironment environment, const QStringList &wrapper)
{
    QFile file(scriptPath);
    EXPECT_TRUE(file.open(QIODevice::WriteOnly)) << scriptPath.toStdString();
    // A trailing newline completes the script's last line.
    file.write(script.join(QLatin1Char('\n')).toUtf8() + '\n');
    file.close();
    environment.insert(QStringLiteral("ZELTO_AUTOMATION"), scriptPath);
    m_process.setProcessEnvironment(environment);
    // Merging the channels keeps standard output and error in arrival order in m_output.
    m_process.setProcessChannelMode(QProcess::MergedChannels);
    QObject::connect(&m_process, &QProcess::readyRead, [this] { m_output += m_process.readAll(); });
    if (wrapper.isEmpty())
        m_process.start(launcher, {});
    else
        m_process.start(wrapper.first(), wrapper.mid(1) << launcher);
    EXPECT_TRUE(m_process.waitForStarted()) << launcher.toStdString();
}

TLauncherRun::~TLauncherRun()
{
    if (m_process.state() == QProcess::NotRunning)
        return;
    // The launcher is killed and awaited so the QProcess is not destroyed while its child runs.
    m_process.kill();
    m_process.waitForFinished();
}

bool TLauncherRun::WaitForOutput(const QString &text)
{
    const QByteArray wanted = text.toUtf8();
    // The wait also ends when the launcher exits, so a dead launcher fails at once instead of at
    // the deadline.
    WaitFor([&] { return m_output.contains(wanted) || m_process.state() == QProcess::NotRunning; }, kRunDeadlineMs);
    // Picks up output that was buffered but not yet delivered through readyRead.
    m_output += m_process.readAll();
    const bool seen = m_output.contains(wanted);
    EXPECT_TRUE(seen) << "the launcher did not print \"" << text.toStdString() << "\"; it printed:\n"
                      << Output().toStdString();
    return seen;
}

bool TLauncherRun::WaitForEnd()
{
    const bool ended = WaitFor([this] { return m_process.state() == QProcess::NotRunning; }, kRunDeadlineMs);
    m_output += m_process.readAll();
    EXPECT_TRUE(ended) << "the launcher is still running; it printed:\n" << Output().toStdString();
    return ended;
}

int TLauncherRun::ExitStatus() const
{
    // Anything but a normal, finished exit gives -1, including a launcher that is still running.
    return m_process.state() == QProcess::NotRunning && m_process.exitStatus() == QProcess::NormalExit
        ? m_process.exitCode()
        : -1;
}

} // namespace zelto::testing
