#pragma once

#include "UpdateSourcesFixture.h"

#include "app/StartupUpdatesHost.h"
#include "support/LauncherFixture.h"
#include "update/StartupUpdates.h"

// A launcher window with the two progress bars, a status label and the close button, its controller, the
// start-up updates over it and the update sources on loopback. The launcher's file is the
// test's own (state.LauncherPath()).
namespace zelto::testing {

// The controller's host, keeping every status message as well.
class TTestStartupHost final : public TStartupUpdatesHost {
public:
    TTestStartupHost(TuClientApp &app, QStringList &messages) : TStartupUpdatesHost(app), FMessages(messages) {}
    void Print(TMessageType type, const QString &message) override
    {
        FMessages << message;
        TStartupUpdatesHost::Print(type, message);
    }
    qint64 LauncherProcessId() const override { return processId; }

    qint64 processId = 0; // the script waits for no process

private:
    QStringList &FMessages;
};

class StartupHost : public LauncherFixture {
protected:
    void SetUp() override
    {
        record.sAppName.SetText(QStringLiteral("ZeltoLogin"));
        Open(Node(QStringLiteral("TuForm"), QStringLiteral("MainForm"), {},
                 {Node(QStringLiteral("TuCurProgressBar"), QStringLiteral("Current"), Bounds(10, 380, 300, 8)),
                     Node(QStringLiteral("TuAllProgressBar"), QStringLiteral("All"), Bounds(10, 392, 300, 8)),
                     Node(QStringLiteral("TuInfLable"), QStringLiteral("Status"), Bounds(10, 404, 300, 16)),
                     Node(QStringLiteral("TuCloseButton"), QStringLiteral("Close"),
                         Bounds(320, 10, 20, 20) << Prop(QStringLiteral("Picture.Data"), BinaryValue(PngOf(Qt::red, {20, 20}))))}),
            true, record);
        home = QFileInfo(state.LauncherPath()).absolutePath() + "/";
        QDir().mkpath(home);
        host = new TTestStartupHost(*app, messages);
        updates = new TStartupUpdates(std::unique_ptr<IStartupUpdatesHost>(host));
        app->Subsystems().startupUpdates.reset(updates);
    }

    void Serve(const QJsonObject &updates) { simulator = ServeUpdateSources(state, updates); }
    QString Url(const QString &path) const { return simulator->BaseUrl() + path; }
    TServerInfo &Catalogue() { return app->ServerInfo(); }
    TuProgressBar &Bar(const char *name) { return *Find<TuProgressBar>(name); }
    QString Status() { return Find<TuInfLable>("Status")->text(); }

    TLauncherConfiguration record = Configuration(); // the controller's
    QString home; // the launcher's folder
    QStringList messages;
    TTestStartupHost *host = nullptr;  // owned by `updates`
    TStartupUpdates *updates = nullptr; // owned by the controller
    std::unique_ptr<opsim::OpSim> simulator;
};

} // namespace zelto::testing
