/*
 * Turns the text of an automation script into steps. Each line that is neither blank nor a "#"
 * comment is split into a command word and the rest of the line. The word is looked up in a fixed
 * table that pairs it with a command and the shape of its arguments, and ReadArguments fills the
 * step's name, text or seconds to fit that shape. The first line that fails gives an error naming
 * its line number, and then no steps are returned.
 */
#include "app/AutomationScript.h"

#include <QRegularExpression>

#include <array>

namespace zelto {
namespace {

// The shape of what follows a command word; ReadArguments checks each shape its own way.
enum class TArguments { None, Name, Text, NameAndText, Seconds };

struct TCommandSyntax {
    const char *word;
    TAutomationCommand command;
    TArguments arguments;
};

// Every command word with its command and argument shape; the words are distinct, so FindCommand
// matches at most one entry.
constexpr std::array kCommands{
    TCommandSyntax{ "timeout", TAutomationCommand::Timeout, TArguments::Seconds },
    TCommandSyntax{ "wait-servers", TAutomationCommand::WaitServers, TArguments::None },
    TCommandSyntax{ "wait-status", TAutomationCommand::WaitStatus, TArguments::Text },
    TCommandSyntax{ "wait-visible", TAutomationCommand::WaitVisible, TArguments::Name },
    TCommandSyntax{ "wait-enabled", TAutomationCommand::WaitEnabled, TArguments::Name },
    TCommandSyntax{ "wait-file", TAutomationCommand::WaitFile, TArguments::Text },
    TCommandSyntax{ "wait-exit", TAutomationCommand::WaitExit, TArguments::None },
    TCommandSyntax{ "type", TAutomationCommand::Type, TArguments::NameAndText },
    TCommandSyntax{ "click", TAutomationCommand::Click, TArguments::Name },
    TCommandSyntax{ "pick-server", TAutomationCommand::PickServer, TArguments::Text },
    TCommandSyntax{ "choose-subaccount", TAutomationCommand::ChooseSubAccount, TArguments::Text },
    TCommandSyntax{ "confirm-message", TAutomationCommand::ConfirmMessage, TArguments::Text },
    TCommandSyntax{ "screenshot", TAutomationCommand::Screenshot, TArguments::Text },
    TCommandSyntax{ "end", TAutomationCommand::End, TArguments::None },
};

// The largest value "timeout" accepts: one hour.
constexpr int kMaxSeconds = 3600;

// An exact, case-sensitive match; null for an unknown word, which the parser reports as an error.
const TCommandSyntax *FindCommand(const QString &word)
{
    for (const TCommandSyntax &syntax : kCommands)
        if (word == QLatin1String(syntax.word))
            return &syntax;
    return nullptr;
}

// The first word of `text` and what follows it, without the whitespace between.
std::pair<QString, QString> SplitFirstWord(const QString &text)
{
    static const QRegularExpression whitespace(QStringLiteral("\\s+"));
    // The first run of whitespace. Without one, the whole text is the word: "end" gives ("end",
    // ""), and "type Box hello world" gives ("type", "Box hello world").
    const QRegularExpressionMatch gap = whitespace.match(text);
    if (!gap.hasMatch())
        return { text, QString() };
    return { text.left(gap.capturedStart()), text.mid(gap.capturedEnd()) };
}

// The step's arguments from the rest of its line; an error text when they do not fit.
QString ReadArguments(const TCommandSyntax &syntax, const QString &rest, TAutomationStep &step)
{
    const QString word = QLatin1String(syntax.word);
    switch (syntax.arguments) {
    case TArguments::None:
        // The line was trimmed, so rest holds no trailing spaces; "wait-exit now" is refused.
        return rest.isEmpty() ? QString() : QStringLiteral("\"%1\" takes nothing after it").arg(word);
    case TArguments::Name:
        step.name = rest;
        // One word only: "click A B" splits into "A" and a non-empty "B", so it fails.
        return !rest.isEmpty() && SplitFirstWord(rest).second.isEmpty()
            ? QString()
            : QStringLiteral("\"%1\" takes one widget name").arg(word);
    case TArguments::Text:
        step.text = rest;
        return rest.isEmpty() ? QStringLiteral("\"%1\" needs a text after it").arg(word) : QString();
    case TArguments::NameAndText:
        // "type Login my name" gives the name "Login" and the text "my name"; a missing text
        // fails.
        std::tie(step.name, step.text) = SplitFirstWord(rest);
        return step.text.isEmpty() ? QStringLiteral("\"%1\" needs a widget name and the text").arg(word) : QString();
    case TArguments::Seconds: {
        bool number = false;
        // A non-number such as "10s" leaves number false and seconds 0, so it fails the 1 to 3600
        // check.
        step.seconds = rest.toInt(&number);
        return number && step.seconds > 0 && step.seconds <= kMaxSeconds
            ? QString()
            : QStringLiteral("\"%1\" takes a number of seconds from 1 to %2").arg(word, QString::number(kMaxSeconds));
    }
    }
    return QString();
}

} // namespace

TAutomationScriptRead ParseAutomationScript(const QString &script)
{
    TAutomationScriptRead read;
    // i counts every line, the skipped ones too, so the reported number is the line's place in the
    // file.
    const QStringList lines = script.split(QLatin1Char('\n'));
    for (qsizetype i = 0; i < lines.size(); ++i) {
        const QString line = lines[i].trimmed();
        if (line.isEmpty() || line.startsWith(QLatin1Char('#')))
            continue;
        TAutomationStep step;
        step.line = int(i + 1);
        step.source = line;
        const auto [word, rest] = SplitFirstWord(line);
        const TCommandSyntax *syntax = FindCommand(word);
        const QString error = syntax ? ReadArguments(*syntax, rest, step)
                                     : QStringLiteral("unknown command \"%1\"").arg(word);
        if (!error.isEmpty()) {
            // A failed read carries no part of the script, only the error.
            read.steps.clear();
            read.error = QStringLiteral("line %1: %2").arg(step.line).arg(error);
            return read;
        }
        // syntax is not null here: an unknown word always produced an error and returned above.
        step.command = syntax->command;
        read.steps.append(step);
    }
    return read;
}

} // namespace zelto
