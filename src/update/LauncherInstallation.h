#pragma once

#include <QString>
#include <QStringList>

// The launcher's installation into the game client's folder, as the start-up pass does it:
// which folder the client lives in (the launcher's own when it runs inside the client, else
// the one the registry store remembers, else a new default folder next to the launcher), a
// copy of the launcher there when the installed one is older or no launcher, and the client's
// main program restored from a copy under another name.
namespace zelto {

// The running launcher's file: name, folder (ending with "/") and file version.
struct TGamteFileInfo {
    QString FileName;
    QString FilePath;
    QString Version;
};

TGamteFileInfo ReadOwnFileInfo(const QString &launcherPath);

struct TClientFolder {
    QString Folder;          // ending with a separator
    bool LauncherInside = false; // the launcher runs inside the client
};

// A launcher outside any client folder takes the folder the registry store names when it
// exists; otherwise it creates "GameClient" + channel next to itself and records it.
TClientFolder SettleClientFolder(const TGamteFileInfo &own, qint32 channel);

// Copies the running launcher to `installedLauncher` when there is none, when that file is no
// launcher, or when the running one is newer.
void InstallLauncherCopy(const TGamteFileInfo &own, const QString &installedLauncher);

// When the client's main program is missing or is no "game Module", copies the first "*.exe"
// of the folder that is one into its place.
void RestoreMainProgram(const QString &clientFolder, const QString &executableName);

// 1 when version A is newer, -1 when B is, 0 when equal, -2 when they have different
// numbers of parts. Parts are separated by "." or " " and compared as numbers (-1 for a part
// that is not one).
int CompareVersion(const QString &a, const QString &b);

// Replaces `list` by the full paths of the files (not folders) matching the path's file mask
// ("*.exe", without regard to letter case), in name order; empty when the folder is missing.
void ListFiles(QStringList &list, const QString &pathWithMask);

} // namespace zelto
