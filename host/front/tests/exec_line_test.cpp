/*
 * Runs tables of Exec values through the word splitter and then through the lookup of the program
 * name, covering field codes, quoting, `env` prefixes and lines that give nothing.
 */
#include "host/front/exec_line.h"

#include <gtest/gtest.h>

namespace zivo::host {
namespace {

TEST(ExecLine, FieldCodesAndQuoting) {
    struct Case {
        const char* exec;
        const char* target;
        std::optional<QStringList> arguments;
    };
    // The target goes in after splitting, so /tmp/a b.txt stays one argument despite its space. In
    // the sh case the code sits in a quoted argument, so %u is kept and the target x appears
    // nowhere.
    const Case cases[] = {
        {"firefox %u", "https://example.com", QStringList{"firefox", "https://example.com"}},
        {"firefox %u", "", QStringList{"firefox"}},
        {"gedit %F --new-window", "/tmp/a b.txt", QStringList{"gedit", "/tmp/a b.txt", "--new-window"}},
        {"app --icon %i --caption %c %k", "", QStringList{"app", "--icon", "--caption"}},
        {"\"/opt/My App/run\" --x=100%%", "", QStringList{"/opt/My App/run", "--x=100%"}},
        {"sh -c \"echo \\\"%u\\\"\"", "x", QStringList{"sh", "-c", "echo \"%u\""}},
        {"\"unbalanced", "", std::nullopt},
        {"   ", "", std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.exec);
        EXPECT_EQ(execArguments(QString::fromLatin1(c.exec), QString::fromLatin1(c.target)), c.arguments);
    }
}

TEST(ExecProgramName, IsTheFileNameOfTheProgramPastEnv) {
    // In env LANG=C both words are skipped, which leaves no program.
    const std::pair<const char*, std::optional<QString>> cases[] = {
        {"/usr/lib/firefox-esr/firefox-esr %u", QStringLiteral("firefox-esr")},
        {"env GDK_BACKEND=x11 \"/opt/My App/bin/my app\" --new %U", QStringLiteral("my app")},
        {"env LANG=C", std::nullopt},
        {"", std::nullopt},
        {"\"unbalanced", std::nullopt},
    };
    for (const auto& [exec, program] : cases) EXPECT_EQ(execProgramName(QString::fromUtf8(exec)), program) << exec;
    // The command lookup passes an empty target, so %U disappears from the result.
    EXPECT_EQ(execCommand(QStringLiteral("env GDK_BACKEND=x11 \"/opt/My App/bin/my app\" --new %U")),
              (QStringList{"/opt/My App/bin/my app", "--new"}));
}

}  // namespace
}  // namespace zivo::host
