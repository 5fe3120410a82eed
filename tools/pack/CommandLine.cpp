/*
 * Wraps QCommandLineParser for one zelto-pack subcommand and holds the file and console helpers
 * that the commands share. A command builds a TCommandLine, registers its options and positionals,
 * calls Parse, and then reads values through Required and Positionals. Each of these throws
 * TToolError naming the subcommand and pointing at its --help. ReadInputFile, WriteOutputFile and
 * PrintOut give the commands one wording for file errors and one UTF-8 path to stdout.
 */
#include "CommandLine.h"

#include "Command.h"
#include "os/ReplacedFile.h"

#include <QFile>

#include <cstdio>

namespace zelto::pack {

TCommandLine::TCommandLine(const QString &command, const QString &usage, const QString &description)
    : m_command(command)
    , m_usage(usage)
{
    m_parser.setApplicationDescription(description);
    // With this mode, "-help" or "-json" is read as the long option, not as a run of single-letter
    // flags.
    m_parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
    m_parser.addOption(QCommandLineOption({ QStringLiteral("h"), QStringLiteral("help") },
                                          QStringLiteral("Shows this help.")));
}

void TCommandLine::AddOption(const QString &name, const QString &description, const QString &valueName)
{
    // A comma-separated name declares aliases, so "o,output" gives both -o and --output for one
    // option.
    const QStringList names = name.contains(QLatin1Char(','))
        ? name.split(QLatin1Char(','))
        : QStringList { name };
    m_parser.addOption(QCommandLineOption(names, description, valueName));
}

void TCommandLine::AddPositional(const QString &name, const QString &description)
{
    m_parser.addPositionalArgument(name, description);
}

bool TCommandLine::Parse(const QStringList &arguments)
{
    // QCommandLineParser::parse treats the first element as the program name, so one is prepended
    // to the subcommand's own arguments.
    if (!m_parser.parse(QStringList { QStringLiteral("zelto-pack") } + arguments))
        throw TToolError { QStringLiteral("%1: %2 (see zelto-pack %1 --help)").arg(m_command, m_parser.errorText()) };
    if (m_parser.isSet(QStringLiteral("help"))) {
        QString help = m_parser.helpText();
        // Qt's help text starts with a generic "Usage:" line. Everything before the first newline
        // is swapped for this subcommand's usage, and the option list that follows is kept.
        help.replace(0, help.indexOf(QLatin1Char('\n')),
                     QStringLiteral("Usage: zelto-pack %1 %2").arg(m_command, m_usage));
        PrintOut(help);
        // A false result tells the caller that help was printed and it should exit successfully
        // without doing any work.
        return false;
    }
    return true;
}

QString TCommandLine::Required(const QString &name) const
{
    // An option given with an empty value, such as --config "", counts as missing.
    if (!m_parser.isSet(name) || m_parser.value(name).isEmpty())
        throw TToolError { QStringLiteral("%1: --%2 is required (see zelto-pack %1 --help)").arg(m_command, name) };
    return m_parser.value(name);
}

QStringList TCommandLine::Positionals(int count) const
{
    const QStringList positionals = m_parser.positionalArguments();
    // The count must match exactly, so a command that takes no files passes 0 to reject stray
    // arguments.
    if (positionals.size() != count)
        throw TToolError { QStringLiteral("%1: expected %2 file argument(s), got %3 (see zelto-pack %1 --help)")
                               .arg(m_command).arg(count).arg(positionals.size()) };
    return positionals;
}

QByteArray ReadInputFile(const QString &path, const QString &role)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw TToolError { QStringLiteral("cannot read %1 '%2': %3").arg(role, path, file.errorString()) };
    return file.readAll();
}

void WriteOutputFile(const QString &path, const QByteArray &bytes, bool executable)
{
    QString error;
    // The error text comes from ReplaceFileContent. Unlike read errors, write errors carry
    // kExitFailure.
    if (!os::ReplaceFileContent(path, bytes, &error))
        throw TToolError { QStringLiteral("cannot write %1").arg(error), kExitFailure };
    constexpr QFileDevice::Permissions kExecute = QFileDevice::ExeOwner | QFileDevice::ExeGroup | QFileDevice::ExeOther;
    // Execute bits are added on top of whatever permissions the written file already has.
    if (executable && !QFile::setPermissions(path, QFile::permissions(path) | kExecute))
        throw TToolError { QStringLiteral("cannot make '%1' executable").arg(path), kExitFailure };
}

void PrintOut(const QString &text)
{
    const QByteArray bytes = text.toUtf8();
    // The UTF-8 bytes are written raw, and stdout is flushed before any later stderr message is
    // printed.
    std::fwrite(bytes.constData(), 1, size_t(bytes.size()), stdout);
    std::fflush(stdout);
}

} // namespace zelto::pack
