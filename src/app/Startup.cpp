#include "app/Startup.h"

#include "app/Automation.h"
#include "app/MachinePreparation.h"
#include "app/Relocation.h"
#include "app/uLogin.h"
#include "base/ConfigurationReader.h"
#include "base/HomePath.h"
#include "base/Termination.h"
#include "base/Trace.h"
#include "os/ChineseFonts.h"
#include "os/SingleInstance.h"
#include "protocol/EDcode.h"
#include "ui/LauncherPicture.h"
#include "ui/SkinBuilder.h"
#include "ui/SkinStream.h"
#include "ui/uCliTypes.h"
#include "ui/uGameSetting.h"
#include "ui/uMainFrm.h"
#include "ui/uSelPath.h"
#include "ui/uSplashFrm.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QDateTime>
#include <QDir>
#include <QEventLoop>
#include <QFileInfo>
#include <QFontDatabase>
#include <QTimer>

#include <cstdio>
#include <future>
#include <memory>
#include <optional>

namespace zelto {
namespace {

const QString kFirewallRuleName = QStringLiteral("ZeltoLogin");
// A picture of the window is written here once the server tree has been filled.
constexpr char kScreenshotVariable[] = "ZELTO_SCREENSHOT";
constexpr int kScreenshotSettleMs = 800;
constexpr int kNoticeLoadDeadlineMs = 5000;
constexpr int kListenAfterMs = 500;
// Exit statuses of a run driven by an automation script.
constexpr int kExitAutomationUnreadable = 2;
constexpr int kExitAutomationFailed = 3;

using TSkinAhead = std::shared_future<TComponentStreamRead>;

// The windows of a run, in creation order. The shadow window owns the main window, and the
// main window the dialogs.
struct TLauncherWindows {
    std::unique_ptr<TSplashForm_Login_ZeltoPrime> shadow;
    TMainForm *main = nullptr;
    TFrmSelPath *selPath = nullptr;
    TFrmSetting *settings = nullptr;
};

// Module initialisation, in the order the modules depend on each other.
bool InitialiseModules()
{
    DefaultMessageCoder();
    RegisterSkinClasses();
    return ExtractRarLibrary();
}

QString WithSeparator(const QString &folder) { return folder.endsWith(QLatin1Char('/')) ? folder : folder + QLatin1Char('/'); }

void UseLauncherFolderAsCurrent()
{
    const QString launcherFolder = WithSeparator(QCoreApplication::applicationDirPath());
    if (WithSeparator(QDir::currentPath()) != launcherFolder)
        QDir::setCurrent(launcherFolder);
}

// Deciphering, inflating and reading the carried skin into a tree took 2-4 ms of the start; a
// worker does it while the configuration is read and the instance claimed.
TSkinAhead DecodeSkinAhead()
{
    const QString launcherPath = RunningExecutablePath();
    return std::async(std::launch::async, [launcherPath] { return DecodeSkinStream(ReadSkinStream(launcherPath)); }).share();
}

TLauncherWindows CreateWindows(TuClientApp *controller, const QString &title, const TSkinAhead &skin)
{
    TLauncherWindows windows;
    windows.shadow = std::make_unique<TSplashForm_Login_ZeltoPrime>(controller);
    windows.shadow->FormCreate(title);
    windows.main = new TMainForm(*windows.shadow, controller);
    windows.shadow->SetMainForm(windows.main);
    windows.main->FormCreate([&skin](TuCustomForm &window) { ReadSkin(window, skin.get()); });
    windows.selPath = new TFrmSelPath(windows.main);
    windows.selPath->FDefaultPath = HomePath();
    windows.selPath->FChannel = controller ? qint32(controller->Configuration().nGMChannel) : 0;
    windows.settings = new TFrmSetting(windows.main);
    windows.settings->SetSelPathDialog(windows.selPath);
    if (controller)
        controller->FrmSetting = windows.settings;
    return windows;
}

bool SavePicture(TLauncherWindows &windows, const QString &path)
{
    const bool saved = ComposeLauncherPicture(*windows.main, *windows.shadow).save(path, "PNG");
    if (!saved)
        std::fprintf(stderr, "zelto-launcher: cannot write %s\n", qUtf8Printable(path));
    return saved;
}

// Shows the notice page the skin names, as the player would see it after the server list.
void LoadNoticePages(TMainForm &mainForm)
{
    QEventLoop loop;
    QTimer deadline;
    deadline.setSingleShot(true);
    QObject::connect(&deadline, &QTimer::timeout, &loop, &QEventLoop::quit);
    int loading = 0;
    for (TuWebBrowser *browser : mainForm.findChildren<TuWebBrowser *>()) {
        if (browser->OpenUrl().isEmpty())
            continue;
        ++loading;
        QObject::connect(browser, &TuWebBrowser::LoadFinished, &loop, [&loading, &loop] {
            if (--loading == 0)
                loop.quit();
        });
        browser->NavigateToStart();
    }
    if (loading == 0)
        return;
    deadline.start(kNoticeLoadDeadlineMs);
    loop.exec();
    // The page is painted a moment after it has loaded.
    QTimer::singleShot(kScreenshotSettleMs, &loop, &QEventLoop::quit);
    loop.exec();
}

int PreviewSkin(const QString &outPath, const TSkinAhead &skin, const QHash<QString, QString> &fontSubstitutes)
{
    os::ApplyFontSubstitutes(fontSubstitutes);
    TLauncherWindows windows = CreateWindows(nullptr, ReadTitle(), skin);
    windows.shadow->show();
    LoadNoticePages(*windows.main);
    return SavePicture(windows, outPath) ? 0 : 1;
}

void ScreenshotWhenTreeFilled(TuClientApp &controller, TLauncherWindows &windows, const QString &path)
{
    QObject::connect(&controller, &TuClientApp::ServerTreeFilled, &controller, [&windows, path](int servers) {
        if (servers == 0)
            return;
        QTimer::singleShot(kScreenshotSettleMs, windows.shadow.get(), [&windows, path] {
            SavePicture(windows, path);
            RequestApplicationTermination();
        });
    });
}

// The script ZELTO_AUTOMATION names: none when it is not set, an error when it cannot be run.
std::optional<TAutomationScriptRead> AutomationScriptOfRun()
{
    const QString fileName = qEnvironmentVariable(kAutomationVariable);
    if (fileName.isEmpty())
        return std::nullopt;
    return ReadAutomationScript(fileName);
}

// The automation's pictures show the window as the player sees it, notice page painted.
TAutomation::TScreenshot AutomationScreenshot(TLauncherWindows &windows)
{
    return [&windows](const QString &path) {
        LoadNoticePages(*windows.main);
        return SavePicture(windows, path);
    };
}

} // namespace

TFontSubstitutesAhead FindFontSubstitutesAhead()
{
    return std::async(std::launch::async, os::WindowsChineseFontSubstitutes).share();
}

int RunLauncher(QApplication &app, const TFontSubstitutesAhead &fontSubstitutes)
{
    QCommandLineParser options;
    options.setApplicationDescription(QStringLiteral("The game launcher."));
    options.addHelpOption();
    const QCommandLineOption preview(QStringLiteral("preview-skin"),
        QStringLiteral("Render the window with the carried skin to a PNG file and exit."), QStringLiteral("OUT.png"));
    options.addOption(preview);
    options.process(app);

    // Qt's font database takes the first control that shows text about 1 ms even with the font
    // configuration read; a worker reads it while the configuration and the skin are read,
    // once the reading of the font configuration has ended (fontconfig would read it twice).
    // Every way out of here waits for it (the future's end), before the application object goes.
    const std::future<void> fontsRead = std::async(std::launch::async, [fontSubstitutes] {
        fontSubstitutes.wait();
        QFontDatabase::families();
    });
    if (!InitialiseModules())
        return 0;
    const TSkinAhead skin = DecodeSkinAhead();
    Trace(QStringLiteral(u"程序启动 %1").arg(QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd hh:mm:ss"))));
    if (options.isSet(preview))
        return PreviewSkin(options.value(preview), skin, fontSubstitutes.get());
    const std::optional<TAutomationScriptRead> script = AutomationScriptOfRun();
    if (script && !script->Ok()) {
        std::fprintf(stderr, "zelto-launcher: automation script %s: %s\n",
            qUtf8Printable(qEnvironmentVariable(kAutomationVariable)), qUtf8Printable(script->error));
        return kExitAutomationUnreadable;
    }

    // Read once: the title names the instance, and the controller takes the whole record.
    const TLauncherConfiguration configuration = ReadLauncherConfiguration();
    const QString title = configuration.sTitle.Text();
    QGuiApplication::setApplicationDisplayName(title);
    const QString instanceName = QStringLiteral("_Zelto_LOGIN_") + title;
    os::SingleInstance instance(instanceName);
    if (!instance.Claim()) {
        instance.AskRunningInstanceToRaise();
        return 0;
    }

    const QString launcherPath = QFileInfo(QCoreApplication::applicationFilePath()).absoluteFilePath();
    RelocateFromSystemDrive(os::SystemDriveTable(), launcherPath);
    if (ApplicationTerminationRequested())
        return app.exec(); // the relaunched copy, or nothing when the launcher cannot run, goes on
    EnsureTrueColorDisplay(os::Display());

    auto controller = std::make_unique<TuClientApp>(configuration);
    UseLauncherFolderAsCurrent();
    os::ApplyFontSubstitutes(fontSubstitutes.get());
    TLauncherWindows windows = CreateWindows(controller.get(), title, skin);
    QObject::connect(&instance, &os::SingleInstance::RaiseRequested, windows.shadow.get(),
        &TSplashForm_Login_ZeltoPrime::BringToFront);
    // Registered once the home path is known, so a copy elsewhere gets no rule of its own.
    if (WithSeparator(QFileInfo(launcherPath).absolutePath()) == HomePath())
        AddFirewallException(kFirewallRuleName, launcherPath);
    const QString screenshot = qEnvironmentVariable(kScreenshotVariable);
    if (!screenshot.isEmpty())
        ScreenshotWhenTreeFilled(*controller, windows, screenshot);
    std::unique_ptr<TAutomation> automation;
    if (script) {
        automation = std::make_unique<TAutomation>(script->steps, *controller, AutomationScreenshot(windows));
        automation->Start();
    }
    windows.shadow->show();
    // Raise requests are taken once the window has painted: listening took 1.8 ms of the start,
    // and a second launcher retries for a second. A window not painted by then listens anyway.
    QObject::connect(windows.main, &TMainForm::FirstPainted, &instance, &os::SingleInstance::Listen,
        Qt::SingleShotConnection);
    QTimer::singleShot(kListenAfterMs, &instance, &os::SingleInstance::Listen);

    app.exec();
    const bool automationFailed = automation && !automation->Succeeded();
    automation.reset();
    // Module finalisation: the controller writes the settings as it goes.
    windows = {};
    controller.reset();
    return automationFailed ? kExitAutomationFailed : 0;
}

} // namespace zelto
