#pragma once

#include "update/StartupUpdates.h"

// The start-up updates' view of the application controller and of the running launcher.
namespace zelto {

class TuClientApp;

class TStartupUpdatesHost : public IStartupUpdatesHost {
public:
    explicit TStartupUpdatesHost(TuClientApp &app) : FApp(app) {}

    void Print(TMessageType type, const QString &message) override;
    TServerInfo &ServerInfo() override;
    QString HomeFolder() const override;
    void PrepareOverallBars(int count) override;
    void DoFileBegin() override;
    void DoProgress(qint64 total, qint64 done) override;
    void DoFileEnd() override;
    void DoBeginUpdateItem(qint64 total) override;
    void DoEndUpdateItem() override;
    const TLauncherConfiguration &Configuration() const override;
    QString LauncherPath() const override;     // RunningExecutablePath()
    qint64 LauncherProcessId() const override; // this process

private:
    TuClientApp &FApp;
};

} // namespace zelto
