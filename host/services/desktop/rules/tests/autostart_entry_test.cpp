/*
 * Checks path escaping against literal expected values, then the refusal of control characters and
 * the Exec line within a whole entry.
 */
#include "host/services/desktop/rules/autostart_entry.h"

#include <gtest/gtest.h>

using namespace zivo::host;

TEST(AutostartEntry, ExecQuotesThePathAsOneArgument) {
    // The expected values are raw strings, so backslashes count as written: a quote gains two, and
    // one backslash becomes four.
    const struct {
        const char* path;
        const char* exec;
    } cases[] = {
        {"/usr/bin/Zivo", R"("/usr/bin/Zivo")"},
        {"/opt/Zivo App/Zivo", R"("/opt/Zivo App/Zivo")"},
        {R"(/tmp/a"b)", R"("/tmp/a\\"b")"},
        {"/tmp/$HOME`id`", R"("/tmp/\\$HOME\\`id\\`")"},
        {R"(/tmp/back\slash)", R"("/tmp/back\\\\slash")"},
        {"/tmp/100%u", R"("/tmp/100%%u")"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        EXPECT_EQ(autostart_entry::quotedExec(QString::fromUtf8(c.path)), QString::fromUtf8(c.exec));
    }
    EXPECT_FALSE(autostart_entry::quotedExec(QStringLiteral("/tmp/a\nExec=evil")));
    EXPECT_FALSE(autostart_entry::entryText(QStringLiteral("/tmp/a\rb")));
    // The newlines on both sides show that Exec has a line to itself.
    EXPECT_TRUE(autostart_entry::entryText(QStringLiteral("/usr/bin/Zivo"))->contains("\nExec=\"/usr/bin/Zivo\"\n"));
}
