#pragma once

#include <QProcess>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>

// One run of the real zelto-launcher program, offscreen, with an automation script playing
// the player: started, its output gathered, waited for until it ends.
namespace zelto::testing {

class TLauncherRun {
public:
    // `environment` is the launcher's whole environment; the script is written to
    // `scriptPath` and named by ZELTO_AUTOMATION. With a `wrapper` the launcher is the last
    // argument of that command.
    TLauncherRun(const QString &launcher, const QStringList &script, const QString &scriptPath,
        QProcessEnvironment environment, const QStringList &wrapper = {});
    ~TLauncherRun();
    TLauncherRun(const TLauncherRun &) = delete;
    TLauncherRun &operator=(const TLauncherRun &) = delete;

    // Each a test failure (with the output so far) when it does not happen within the deadline.
    bool WaitForOutput(const QString &text);
    bool WaitForEnd();

    // The status of a run that ended by itself; -1 when it crashed or was stopped.
    int ExitStatus() const;
    QString Output() const { return QString::fromUtf8(m_output); }

private:
    QProcess m_process;
    QByteArray m_output; // standard output and error, as they came
};

} // namespace zelto::testing
