#pragma once

#include "os/Processes.h"
#include "os/WineLoaders.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <functional>

// Starting the programs the launcher starts for the player (the game client, the first-aid
// tool). They are Windows programs, which run here through Wine: in a Wine prefix of the
// title's own, with the Chinese system locale (code page 936) and Chinese fonts whatever the
// desktop's language, and the player told what to install when the machine lacks any of it.
namespace zelto {

// Whom a start is for, and where its progress goes (the status line, or a first-aid run's text).
struct TProgramRoad {
    QString title; // the launcher's title: each title has its own Wine prefix
    std::function<void(const QString &)> progress = [](const QString &) {};
};

extern const QString kPreparingWine; // "正在准备运行环境...", while a new prefix is made

// Wine takes the Windows system locale, and with it the ANSI code page, from the locale of
// the C library's character classes; a locale the system does not have leaves Wine unable to
// name files outside ASCII. This one gives code page 936 and UTF-8 file names.
inline constexpr char kWineLocale[] = "zh_CN.UTF-8";

// The file in the prefix holding the settings the launcher gave it, as imported.
inline constexpr char kPrefixSettingsFile[] = "zelto-launcher.reg";

// WINEPREFIX when the player has set it, else "zelto-launcher/wine/<title>" in the player's
// data folder.
QString WinePrefix(const QString &title);

// What the machine lacks to run a Windows program of that many bits, as Debian's packages
// are named; empty when nothing.
QStringList MissingPackages(int bits, const os::TWineLoaders &loaders, bool localeInstalled, bool chineseFont);
// What the player is told about them.
QString MissingPackagesText(const QString &programName, int bits, const QStringList &packages);

// The settings a prefix gets (a registry file for Wine's regedit): the font names Chinese
// programs ask for are replaced by the installed Chinese font family.
QByteArray PrefixSettings(const QString &chineseFamily);

// A Windows program runs through Wine's loader of its bitness (after the prefix has been made
// or given new settings, which shows `kPreparingWine`) and counts as started once it runs;
// a program of this system starts detached.
os::TProgramStart StartProgram(const QString &program, const QStringList &arguments, const QString &workingFolder,
                               const TProgramRoad &road);

} // namespace zelto
