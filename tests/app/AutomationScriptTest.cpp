/*
 * Tests ParseAutomationScript. A full script yields one step per command, each with its line
 * number, command, widget name and remaining text. Every malformed script is refused with a
 * message naming the offending line and yields no steps. A script of only comments and blank lines
 * is accepted with no steps.
 */
#include "app/AutomationScript.h"

#include <gtest/gtest.h>

#include <iterator>

namespace zelto {
namespace {

TEST(AutomationScript, ReadsEachCommandWithItsArguments)
{
    const TAutomationScriptRead read = ParseAutomationScript(QStringLiteral(
        u"# the player's road\r\n"
        u"\n"
        u"timeout 12\n"
        u"  wait-servers  \n"
        u"wait-status 服务器状态良好\n"
        u"pick-server 白虎 二区\n"
        u"type Password  two  words\n"
        u"click Start\n"
        u"choose-subaccount 白虎法师\n"
        u"confirm-message 连接服务器失败.\n"
        u"wait-file /tmp/a b\n"
        u"screenshot out.png\n"
        u"wait-visible FrmSmallAccount\n"
        u"wait-enabled Start\n"
        u"wait-exit\n"
        u"end"));
    ASSERT_TRUE(read.Ok()) << read.error.toStdString();
    struct Expected {
        int line;
        TAutomationCommand command;
        const char16_t *name;
        const char16_t *text;
    };
    // The name field holds the widget for commands that take one; the text keeps the rest of the
    // line as written, with inner spaces such as "two  words" and "/tmp/a b".
    const Expected expected[] = {
        { 4, TAutomationCommand::WaitServers, u"", u"" },
        { 5, TAutomationCommand::WaitStatus, u"", u"服务器状态良好" },
        { 6, TAutomationCommand::PickServer, u"", u"白虎 二区" },
        { 7, TAutomationCommand::Type, u"Password", u"two  words" },
        { 8, TAutomationCommand::Click, u"Start", u"" },
        { 9, TAutomationCommand::ChooseSubAccount, u"", u"白虎法师" },
        { 10, TAutomationCommand::ConfirmMessage, u"", u"连接服务器失败." },
        { 11, TAutomationCommand::WaitFile, u"", u"/tmp/a b" },
        { 12, TAutomationCommand::Screenshot, u"", u"out.png" },
        { 13, TAutomationCommand::WaitVisible, u"FrmSmallAccount", u"" },
        { 14, TAutomationCommand::WaitEnabled, u"Start", u"" },
        { 15, TAutomationCommand::WaitExit, u"", u"" },
        { 16, TAutomationCommand::End, u"", u"" },
    };
    // The extra step is the timeout at index 0; it carries seconds instead of a name or text, so
    // it is checked apart from the table.
    ASSERT_EQ(read.steps.size(), qsizetype(std::size(expected)) + 1);
    EXPECT_EQ(read.steps[0].command, TAutomationCommand::Timeout);
    EXPECT_EQ(read.steps[0].seconds, 12);
    for (qsizetype i = 0; i < qsizetype(std::size(expected)); ++i) {
        const TAutomationStep &step = read.steps[i + 1];
        EXPECT_EQ(step.line, expected[i].line);
        EXPECT_EQ(step.command, expected[i].command) << step.line;
        EXPECT_EQ(step.name, QString::fromUtf16(expected[i].name)) << step.line;
        EXPECT_EQ(step.text, QString::fromUtf16(expected[i].text)) << step.line;
    }
    // Index 3 is the pick-server step: 0 is timeout, 1 wait-servers, 2 wait-status. Its source
    // keeps the whole line.
    EXPECT_EQ(read.steps[3].source, QStringLiteral(u"pick-server 白虎 二区"));
}

TEST(AutomationScript, RefusesAScriptItCannotRunNamingTheLine)
{
    const struct {
        const char *script;
        const char *error;
    } cases[] = {
        { "wait-servers\nclik Start", "line 2: unknown command \"clik\"" },
        { "click", "line 1: \"click\" takes one widget name" },
        { "click Start Now", "line 1: \"click\" takes one widget name" },
        { "type Account", "line 1: \"type\" needs a widget name and the text" },
        { "wait-status", "line 1: \"wait-status\" needs a text after it" },
        { "wait-servers now", "line 1: \"wait-servers\" takes nothing after it" },
        { "timeout 0", "line 1: \"timeout\" takes a number of seconds from 1 to 3600" },
        { "timeout soon", "line 1: \"timeout\" takes a number of seconds from 1 to 3600" },
        { "WAIT-SERVERS", "line 1: unknown command \"WAIT-SERVERS\"" },
    };
    for (const auto &c : cases) {
        const TAutomationScriptRead read = ParseAutomationScript(QString::fromUtf8(c.script));
        EXPECT_EQ(read.error, QString::fromUtf8(c.error)) << c.script;
        EXPECT_TRUE(read.steps.isEmpty()) << c.script;
    }
}

TEST(AutomationScript, AnEmptyScriptHasNoSteps)
{
    // The trailing blank lines after the comment create no steps and no error.
    const TAutomationScriptRead read = ParseAutomationScript(QStringLiteral("# nothing to do\n\n"));
    EXPECT_TRUE(read.Ok());
    EXPECT_TRUE(read.steps.isEmpty());
}

} // namespace
} // namespace zelto
