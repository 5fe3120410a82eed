#include "support/DesktopLaunch.h"

#include "support/PackedLauncherFixture.h"

#include <QDeadlineTimer>
#include <QFile>
#include <QProcess>
#include <QThread>

#include <gtest/gtest.h>

namespace zelto::testing {
namespace {

QByteArray Report(const QString &programPath)
{
    QFile report(programPath + QStringLiteral(".ran"));
    return report.open(QIODevice::ReadOnly) ? report.readAll() : QByteArray();
}

} // namespace

void WriteReportingProgram(const QString &path)
{
    WriteFile(path, "#!/bin/sh\nprintf '%s:%s' \"$#\" \"$0\" > \"$0.ran.part\" && mv -f -- \"$0.ran.part\" \"$0.ran\"\n");
    QFile::setPermissions(path, QFile::permissions(path) | QFile::ExeOwner);
}

QByteArray LaunchDesktopEntry(const QString &entryPath, const QString &programPath)
{
    QProcess gio;
    gio.start(QStringLiteral("gio"), {QStringLiteral("launch"), entryPath});
    EXPECT_TRUE(gio.waitForFinished(20000));
    EXPECT_EQ(gio.exitCode(), 0) << gio.readAllStandardError().toStdString();
    const QDeadlineTimer deadline(20000);
    while (Report(programPath).isEmpty() && !deadline.hasExpired())
        QThread::msleep(20);
    return Report(programPath);
}

} // namespace zelto::testing
