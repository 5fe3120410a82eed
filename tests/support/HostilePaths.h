#pragma once

#include <QString>

#include <ostream>
#include <string>

// Folder and file names holding what shells, batch files and desktop files take specially:
// each must be taken as one literal name wherever the launcher writes or runs a path.
namespace zelto::testing {

struct THostileName {
    const char *label; // for test names
    QString name;
};

inline const THostileName kHostileNames[] = {
    {"blanks", QStringLiteral("two  words and\ta tab")},
    {"single_quote", QStringLiteral("it's")},
    {"double_quotes", QStringLiteral("say \"hi\"")},
    {"percent", QStringLiteral("100% %PATH% %0")},
    {"dollar", QStringLiteral("$HOME ${x} $(id) $0")},
    {"backticks", QStringLiteral("`id`")},
    {"line_break", QStringLiteral("line\nbreak")},
    {"chinese", QStringLiteral(u"游戏 登陆器")},
    {"leading_dash", QStringLiteral("-rf")},
    {"backslash", QStringLiteral("back\\slash\\")},
    {"shell_operators", QStringLiteral("a;b&c|d>e<f*g?h[i]~#")},
    {"everything", QStringLiteral(u"it's \"q\" %p% $x `id`\n中 \\")},
};

inline std::string HostileNameLabel(const THostileName &name) { return name.label; }
inline void PrintTo(const THostileName &name, std::ostream *out) { *out << name.label; }

} // namespace zelto::testing
