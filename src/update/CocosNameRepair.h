#pragma once

#include <QString>

// The cocos client's packages are made on systems that store UTF-8 names without saying so,
// so their names arrive as code page 936 text; and the client's main program may come under
// another name. After unpacking, the files directly inside the folder get their own names
// back and the program described "game Module" becomes "Game.exe". The launcher's own files
// (described "游戏登陆器", or ".EXE" files named after the application) are left alone.
namespace zelto {

inline constexpr char16_t kLauncherDescription[] = u"游戏登陆器";
inline constexpr char kGameModuleDescription[] = "game Module";

// The name's code page 936 bytes read as UTF-8; the name unchanged when it is not text of that
// code page or its bytes are not UTF-8, since it was then never turned into code page text.
QString Utf8NameFromAnsi(const QString &name);

// `appName` is the configuration record's sAppName.
void ModifyExeFileName(const QString &folder, const QString &appName);

} // namespace zelto
