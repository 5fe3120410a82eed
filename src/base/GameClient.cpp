/*
 * Describes the two client layouts and checks folders against them. ClientKindOf maps the game
 * type to a kind and ClientLayout gives that kind's fixed layout. The folder checks and
 * environment paths append layout entries to the client folder.
 */
#include "base/GameClient.h"

#include "base/BrelPath.h"
#include "base/GameType.h"

#include <QDir>
#include <QFileInfo>

namespace zelto {

TClientKind ClientKindOf(const QString &gameType)
{
    // Exact, case-sensitive match; any other game type, the starting "brel" included, gives the
    // cocos client.
    return gameType == QStringView(kQuorra3DGameType) ? TClientKind::Quorra3D : TClientKind::Cocos;
}

TClientKind CurrentClientKind() { return ClientKindOf(GameType); }

const TClientLayout &ClientLayout(TClientKind kind)
{
    // Built once on first call and returned by reference, so callers may keep the reference.
    static const TClientLayout cocos { QStringLiteral("Game.exe"),
                                       { QStringLiteral("mod_launcher"), QStringLiteral("mod_fgbrel") },
                                       { QStringLiteral("libcocos2d.dll") },
                                       {} };
    static const TClientLayout quorra3D { QStringLiteral("Quorra3D.exe"),
                                          { QStringLiteral("Quorra3D_Data"), QStringLiteral("MonoBleedingEdge") },
                                          { QStringLiteral("UnityPlayer.dll"), QStringLiteral("WinPixEventRuntime.dll") },
                                          QStringLiteral("Quorra3D_Data/StreamingAssets/") };
    return kind == TClientKind::Quorra3D ? quorra3D : cocos;
}

TGameClient CurrentGameClient() { return { g_sBrelPath, CurrentClientKind() }; }

bool IsGameClientDir(const QString &Dir) { return IsGameClientDir(Dir, CurrentClientKind()); }

bool IsGameClientDir(const QString &Dir, TClientKind kind)
{
    const TClientLayout &layout = ClientLayout(kind);
    for (const QString &folder : layout.folders) {
        // Dir must end with a separator because names are appended without one; the first missing
        // entry returns false.
        if (!QFileInfo(Dir + folder).isDir())
            return false;
    }
    for (const QString &file : layout.files) {
        if (!QFileInfo(Dir + file).isFile())
            return false;
    }
    return true;
}

QString InstallMarkerPath(const QString &folder) { return folder + QStringLiteral("install_incomplete.txt"); }

TClientInstall ClientInstallState(const TGameClient &client)
{
    const QFileInfo folder(client.folder);
    // A folder that does not exist is not Unreadable: it falls through to Missing because its
    // program cannot be found.
    if (folder.isDir() && (!folder.isReadable() || !folder.isExecutable()))
        return TClientInstall::Unreadable;
    // The marker is checked before the program, so a half-unpacked folder that already holds the
    // program is Incomplete.
    if (QFileInfo::exists(InstallMarkerPath(client.folder)))
        return TClientInstall::Incomplete;
    return QFileInfo(client.folder + ClientLayout(client.kind).executable).isFile() ? TClientInstall::Installed
                                                                                   : TClientInstall::Missing;
}

QString EnvironmentFilePath(const TGameClient &client)
{
    return client.folder + ClientLayout(client.kind).environmentFolder + QLatin1String(kEnvironmentFileName);
}

QString EnvironmentFileName(const TGameClient &client)
{
    const QString environmentFolder = ClientLayout(client.kind).environmentFolder;
    // The cocos layout's environment folder is empty, so nothing is created for it; the path is
    // returned whether or not mkpath succeeds.
    if (!environmentFolder.isEmpty())
        QDir().mkpath(client.folder + environmentFolder);
    return EnvironmentFilePath(client);
}

} // namespace zelto
