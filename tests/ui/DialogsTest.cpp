/*
 * Drives the launcher's settings dialog and game-directory dialog as a player would, on top of
 * LauncherFixture's main form, controller, display modes, notifier and local state. Modal dialogs
 * are worked by queueing a zero timer that presses their buttons once their event loop runs, and
 * nested dialogs nest the timers. Checks cover the resolution list, which globals OK and Cancel
 * change, and the settings file written. They also cover how a chosen game folder becomes
 * g_sBrelPath, is created and is remembered in the machine registry per channel.
 */
#include "support/LauncherFixture.h"

#include "base/BrelPath.h"
#include "base/PathHelpers.h"
#include "support/ProbeClient.h"
#include "support/RecordingNotifier.h"
#include "ui/uGameSetting.h"
#include "ui/uSelPath.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMouseEvent>
#include <QPushButton>
#include <QTimer>

namespace zelto::testing {
namespace {

TEST(ResolutionList, KeepsWideModesOnceSmallestFirst)
{
    // Modes 640 wide or narrower are dropped (641x480 stays), duplicates are kept once, and the
    // rest are sorted by width then height, so 1280x720 comes before 1280x1024.
    EXPECT_EQ(TFrmSetting::ResolutionList({ { 640, 480 }, { 800, 600 }, { 1024, 768 }, { 800, 600 } }),
        QStringList({ QStringLiteral("800x600"), QStringLiteral("1024x768") }));
    EXPECT_EQ(TFrmSetting::ResolutionList({ { 1920, 1080 }, { 1280, 1024 }, { 1280, 720 }, { 641, 480 } }),
        QStringList({ QStringLiteral("641x480"), QStringLiteral("1280x720"), QStringLiteral("1280x1024"),
            QStringLiteral("1920x1080") }));
    // With nothing left, the list falls back to 800x600 and 1024x768.
    EXPECT_EQ(TFrmSetting::ResolutionList({ { 640, 480 } }), QStringList({ QStringLiteral("800x600"), QStringLiteral("1024x768") }));
}

class SettingsDialog : public LauncherFixture {
protected:
    SettingsDialog()
    {
        // Three modes, so 1600x900 is offered and 1280x720 is not.
        display.modes = { { 800, 600 }, { 1024, 768 }, { 1600, 900 } };
        Open(Node(QStringLiteral("TuForm"), QStringLiteral("MainForm"), {}, {}));
        dialog = new TFrmSetting(main);
        // Handed to the controller so that app->ShowSettings shows this dialog.
        app->FrmSetting = dialog;
    }

    // Shows the dialog as the settings button does and presses one of its buttons.
    void ShowAndPress(QPushButton *TFrmSetting::*button, std::function<void()> change = {})
    {
        // The timer fires on a later turn of the event loop, after ShowSettings has shown the
        // dialog, so the changes and the press happen while it is open. The button is reached
        // through a member pointer, so one helper serves both OK and Cancel.
        QTimer::singleShot(0, dialog, [this, button, change] {
            if (change)
                change();
            (dialog->*button)->click();
        });
        app->ShowSettings();
    }

    // The file the settings are saved to, under the launcher's title.
    QString SettingsFile() const { return TLocalSettings(kLauncherTitle).SettingsFileName(); }

    TFrmSetting *dialog = nullptr;
};

TEST_F(SettingsDialog, LoadsTheCurrentSettings)
{
    g_boFullScreen = false;
    g_boWaitVBlank = false;
    g_bo3D = true;
    g_nScreenWidth = 1600;
    g_nScreenHeight = 900;
    dialog->LoadConfig();
    // The windowed box shows the inverse of g_boFullScreen.
    EXPECT_TRUE(dialog->chkWindow->isChecked());
    EXPECT_FALSE(dialog->chkVBlank->isChecked());
    EXPECT_TRUE(dialog->chk3D->isChecked());
    EXPECT_EQ(dialog->cbbScreenSize->currentText(), QStringLiteral("1600x900"));
    g_nScreenWidth = 1280;
    g_nScreenHeight = 720;
    // A stored size the display does not offer falls back to 1024x768.
    dialog->LoadConfig();
    EXPECT_EQ(dialog->cbbScreenSize->currentText(), QStringLiteral("1024x768"));
}

TEST_F(SettingsDialog, OkStoresAndSavesTheChoices)
{
    g_boFullScreen = true;
    // BitBtn1 is OK: the choices go into the globals and are written to the file.
    ShowAndPress(&TFrmSetting::BitBtn1, [this] {
        dialog->cbbScreenSize->setCurrentText(QStringLiteral("1600x900"));
        dialog->chkWindow->setChecked(true);
        dialog->chk3D->setChecked(false);
    });
    EXPECT_EQ(dialog->result(), TFrmSetting::kOkResult);
    EXPECT_EQ(g_nScreenWidth, 1600);
    EXPECT_EQ(g_nScreenHeight, 900);
    EXPECT_FALSE(g_boFullScreen);
    EXPECT_FALSE(g_bo3D);
    EXPECT_FALSE(g_boNewInterface);
    QFile settings(SettingsFile());
    ASSERT_TRUE(settings.open(QIODevice::ReadOnly));
    // FullScreen=0 follows from ticking the windowed box.
    EXPECT_TRUE(settings.readAll().contains("FullScreen=0"));
}

TEST_F(SettingsDialog, CancelChangesNothingAndWritesNothing)
{
    g_nScreenWidth = 1024;
    g_boFullScreen = true;
    // BitBtn2 is Cancel, so the same edits are discarded.
    ShowAndPress(&TFrmSetting::BitBtn2, [this] {
        dialog->cbbScreenSize->setCurrentText(QStringLiteral("1600x900"));
        dialog->chkWindow->setChecked(true);
    });
    EXPECT_EQ(dialog->result(), TFrmSetting::kCancelResult);
    EXPECT_EQ(g_nScreenWidth, 1024);
    EXPECT_TRUE(g_boFullScreen);
    EXPECT_FALSE(QFile::exists(SettingsFile()));
}

TEST_F(SettingsDialog, ControllerWritesTheSettingsWhenTheLauncherEnds)
{
    g_boWaitVBlank = false;
    // Showing nothing writes nothing; the controller writes the file on CloseLauncher.
    EXPECT_FALSE(QFile::exists(SettingsFile()));
    CloseLauncher();
    QFile settings(SettingsFile());
    ASSERT_TRUE(settings.open(QIODevice::ReadOnly));
    EXPECT_TRUE(settings.readAll().contains("WaitVBlank=0"));
}

TEST_F(SettingsDialog, LinkLightsUpAndOpensTheGameDirectoryDialog)
{
    TFrmSelPath selPath(main);
    selPath.FDefaultPath = QStringLiteral("/games/");
    selPath.FChannel = 7;
    dialog->SetSelPathDialog(&selPath);
    // Sends a bare event to the link label and returns its text colour afterwards.
    const auto send = [this](QEvent::Type type) {
        QEvent event(type);
        QCoreApplication::sendEvent(dialog->LabHomePath, &event);
        return dialog->LabHomePath->palette().color(QPalette::WindowText);
    };
    EXPECT_EQ(send(QEvent::Enter), QColor(Qt::blue));
    EXPECT_EQ(send(QEvent::Leave), QColor(Qt::black));
    // Queued before the release, so it runs inside the game-directory dialog that the release
    // opens, choosing the default folder.
    QTimer::singleShot(0, &selPath, [&selPath] { selPath.btndefault->click(); });
    QMouseEvent release(QEvent::MouseButtonRelease, QPointF(5, 5), QPointF(5, 5), Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
    QCoreApplication::sendEvent(dialog->LabHomePath, &release);
    // The default path plus GameClient and the channel number, ending in a separator.
    EXPECT_EQ(selPath.ChosenFolder(), QStringLiteral("/games/GameClient7/")); // taken with the settings' OK
}

// The game folder chosen through the settings dialog's link: the dialog's OK makes it the
// client folder, creates it and remembers it for the next start; Cancel changes nothing.
class GameFolderThroughTheSettings : public SettingsDialog {
protected:
    GameFolderThroughTheSettings()
    {
        selPath = new TFrmSelPath(main);
        // Placed inside the test's local state, so the folders created stay within it.
        selPath->FDefaultPath = state.Path() + QStringLiteral("/launcher/");
        selPath->FChannel = 7;
        dialog->SetSelPathDialog(selPath);
        // A preset client folder, so the tests can see whether it changed.
        g_sBrelPath = QStringLiteral("/games/client/");
    }

    // The player opens the game-directory dialog from the settings, presses "直接启动游戏"
    // there, then closes the settings with `button`.
    void ChooseTheDefaultFolder(QPushButton *TFrmSetting::*button)
    {
        // Three loops are nested. Inside the settings dialog this lambda queues a click on the
        // default button, then the release opens the game-directory dialog, where that click runs.
        // Only after it closes does ShowAndPress press the button.
        ShowAndPress(button, [this] {
            QTimer::singleShot(0, selPath, [this] { selPath->btndefault->click(); });
            QMouseEvent release(QEvent::MouseButtonRelease, QPointF(5, 5), QPointF(5, 5), Qt::LeftButton, Qt::NoButton,
                Qt::NoModifier);
            QCoreApplication::sendEvent(dialog->LabHomePath, &release);
        });
    }

    static QString Remembered()
    {
        // Reads the folder stored for channel 7, which is empty when none was stored.
        return ReadMachineRegistry(TRegistryKind::rkString, QLatin1String(kClientFolderKey), ClientFolderValueName(7)).Text;
    }

    TFrmSelPath *selPath = nullptr;
};

TEST_F(GameFolderThroughTheSettings, OkMakesTheChosenFolderTheClientFolderCreatedAndRemembered)
{
    const QString folder = state.Path() + QStringLiteral("/launcher/GameClient7/");
    ChooseTheDefaultFolder(&TFrmSetting::BitBtn1);
    EXPECT_EQ(g_sBrelPath, folder);
    EXPECT_TRUE(QFileInfo(folder).isDir());
    EXPECT_EQ(Remembered(), folder);

    // The notifier's folder picker will answer with this folder, which must exist.
    notifier.folderAnswers << state.Path() + QStringLiteral("/picked");
    QDir().mkpath(state.Path() + QStringLiteral("/picked"));
    ShowAndPress(&TFrmSetting::BitBtn1, [this] {
        QTimer::singleShot(0, selPath, [this] { selPath->btnselpath->click(); });
        QMouseEvent release(QEvent::MouseButtonRelease, QPointF(5, 5), QPointF(5, 5), Qt::LeftButton, Qt::NoButton,
            Qt::NoModifier);
        QCoreApplication::sendEvent(dialog->LabHomePath, &release);
    });
    // The picked folder gains a trailing separator and replaces the remembered one.
    EXPECT_EQ(g_sBrelPath, state.Path() + QStringLiteral("/picked/"));
    EXPECT_EQ(Remembered(), state.Path() + QStringLiteral("/picked/"));
}

TEST_F(GameFolderThroughTheSettings, CancelKeepsTheClientFolderAsItWas)
{
    ChooseTheDefaultFolder(&TFrmSetting::BitBtn2);
    EXPECT_EQ(g_sBrelPath, QStringLiteral("/games/client/"));
    // The default folder is not created either.
    EXPECT_FALSE(QFileInfo::exists(state.Path() + QStringLiteral("/launcher/GameClient7")));
    EXPECT_EQ(Remembered(), QString());
}

TEST_F(GameFolderThroughTheSettings, AFolderThatCannotBeMadeLeavesTheClientFolderAsItWas)
{
    const QString file = state.Path() + QStringLiteral("/a-file");
    // A plain file stands where a folder is wanted, so the folder under it cannot be created.
    QFile(file).open(QIODevice::WriteOnly);
    selPath->FDefaultPath = file + QStringLiteral("/");
    ChooseTheDefaultFolder(&TFrmSetting::BitBtn1);
    EXPECT_EQ(g_sBrelPath, QStringLiteral("/games/client/"));
    EXPECT_EQ(Remembered(), QString());
}

// After the installation the player starts the launcher copy inside the client folder: its
// default is that client folder, not a folder inside it.
TEST_F(GameFolderThroughTheSettings, TheDefaultOfALauncherInsideItsClientIsThatClient)
{
    const QString client = state.Path() + QStringLiteral("/launcher/");
    // A client of the Cocos kind installed in the launcher's own folder.
    ASSERT_FALSE(InstallProbeClient(client, TClientKind::Cocos).isEmpty());
    ChooseTheDefaultFolder(&TFrmSetting::BitBtn1);
    EXPECT_EQ(g_sBrelPath, client);
    EXPECT_FALSE(QFileInfo::exists(client + QStringLiteral("GameClient7")));
}

TEST(SettingsDialogModes, WithoutTheStoredSizeNorTheFallbackTheFirstIsChosen)
{
    // Scoped state and display for this test alone, offering only 1920x1080 and 1280x720.
    ScopedLocalState state;
    FakeDisplay display(32, { { 1920, 1080 }, { 1280, 720 } });
    g_nScreenWidth = 1600;
    g_nScreenHeight = 900;
    TFrmSetting dialog;
    dialog.LoadConfig();
    // The list is smallest first, so its first entry is 1280x720.
    EXPECT_EQ(dialog.cbbScreenSize->currentText(), QStringLiteral("1280x720"));
}

// The dialog alone: the folder it chooses (taken by the settings dialog's OK).
class GameDirectoryDialog : public ::testing::Test {
protected:
    // Records picker titles and answers from folderAnswers; with no answer queued, the picker
    // counts as cancelled.
    RecordingNotifier notifier;
    TFrmSelPath dialog;
};

TEST_F(GameDirectoryDialog, DefaultFolderEndsWithASeparator)
{
    dialog.FDefaultPath = QStringLiteral("/games/");
    dialog.FChannel = 7;
    // The default button works without the dialog being shown.
    dialog.btndefault->click();
    EXPECT_EQ(dialog.ChosenFolder(), QStringLiteral("/games/GameClient7/"));
}

TEST_F(GameDirectoryDialog, PickedFolderEndsWithASeparatorAndCancelKeepsTheOld)
{
    dialog.show();
    // No answer is queued, so the picker returns nothing.
    dialog.btnselpath->click(); // the player cancels the picker
    EXPECT_EQ(notifier.pickerTitles, QStringList({ QStringLiteral(u"请选择下载客户端的目录") }));
    EXPECT_EQ(dialog.ChosenFolder(), QString());
    EXPECT_TRUE(dialog.isVisible());
    notifier.folderAnswers << QStringLiteral("/data/client");
    dialog.btnselpath->click();
    EXPECT_EQ(dialog.ChosenFolder(), QStringLiteral("/data/client/"));
    // A chosen folder closes the dialog, while a cancelled picker leaves it open.
    EXPECT_FALSE(dialog.isVisible());
}

} // namespace
} // namespace zelto::testing
