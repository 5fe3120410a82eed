#pragma once

#include <QString>

class QDir;

// The small path helpers of the installation code: version texts of program files, the
// machine-wide registry values, the user's shell folders and a desktop shortcut.
namespace zelto {

// File descriptions that carry a meaning: a launcher, and the game client's main program
// whatever its file name.
inline const QString kLauncherFileDescription = QStringLiteral(u"游戏登陆器");
inline const QString kGameModuleFileDescription = QStringLiteral("game Module");

// The "FileDescription" or "FileVersion" text of a file's version resource under its first
// translation entry; empty when the file has none or any piece is missing.
QString GetFileDescription(const QString &path);
QString GetFileVersionText(const QString &path);

// The file or folder `name` (relative, from a listing or a package) inside `folder`. Not
// QDir::filePath: it returns a name beginning with ":" (to Qt, a resource path) unchanged,
// which then means the current folder.
QString PathInFolder(const QDir &folder, const QString &name);

// How a registry value is read and written.
enum class TRegistryKind { rkString = 1, rkInteger = 2 };

struct TRegistryRead {
    bool Found = false; // the key could be opened and the text is not empty
    QString Text;       // a string with surrounding blanks trimmed, or an integer in decimal
};

// Values under a key below HKEY_LOCAL_MACHINE (key as the system writes it, e.g.
// "\SOFTWARE\WynClient\ExePath"), kept in the store described in base/PathHelpers.cpp.
// Without the rights to the store a read finds nothing and a write fails; nothing is raised.
TRegistryRead ReadMachineRegistry(TRegistryKind kind, const QString &key, const QString &name);
bool WriteMachineRegistry(TRegistryKind kind, const QString &key, const QString &name, const QString &text);
// Where the values are kept: GenericConfigLocation + "/WynClient/HKEY_LOCAL_MACHINE.ini".
QString MachineRegistryFile();

// Where the registry store keeps the game client's folder: this key, value "Path" + channel.
inline constexpr char kClientFolderKey[] = "\\SOFTWARE\\WynClient\\ExePath";
QString ClientFolderValueName(qint32 channel);

// The user's folder behind a shell folder name such as "Desktop"; empty for an unknown one.
QString GetShellFolder(const QString &name);

// The path of the desktop shortcut a title has (or would have).
QString DesktopShortcutPath(const QString &title);
// Creates the desktop shortcut to `target` named `title`; an existing one is kept as it is.
// A failure is not reported.
void CreateDesktopShortcut(const QString &target, const QString &title);

} // namespace zelto
