#include "platform/desktop_entry/desktop_entry.h"

#include <gtest/gtest.h>

namespace zivo::platform {
namespace {

TEST(DesktopEntry, AnAppToShowAndWhatIsReadOfIt) {
    struct Case {
        const char* text;
        std::optional<DesktopEntryFields> entry;  // none: not an app to show
    };
    const Case cases[] = {
        {"[Desktop Entry]\nType=Application\nName=Slack\nExec=slack %U\n",
         DesktopEntryFields{.name = "Slack", .exec = "slack %U"}},
        {"# comment\n[Desktop Entry]\nName[fr]=Ardoise\nName = Slack \nType=Application\n",
         DesktopEntryFields{.name = "Slack"}},
        {"[Desktop Entry]\nType=Application\nName=Text\\sEditor\n", DesktopEntryFields{.name = "Text Editor"}},
        {"[Desktop Entry]\nType=Application\nName=Text Editor\nGenericName=Editor\nStartupWMClass=gnome-text-editor\n"
         "Exec=gnome-text-editor %U\nMimeType=text/plain;text/x-c;\nCategories=;GNOME;Utility;;\n",
         DesktopEntryFields{.name = "Text Editor",
                            .genericName = "Editor",
                            .startupWMClass = "gnome-text-editor",
                            .exec = "gnome-text-editor %U",
                            .mimeTypes = {"text/plain", "text/x-c"},
                            .categories = {"GNOME", "Utility"}}},
        // Names lose the blanks their escapes make; an Exec= line keeps its
        // escapes for its quoting rules.
        {"[Desktop Entry]\nType=Application\nName=\\sPad\\t\nGenericName=Notes\\\\Pad\nExec=pad \"a\\\\\\\\b\"\n",
         DesktopEntryFields{.name = "Pad", .genericName = "Notes\\Pad", .exec = "pad \"a\\\\\\\\b\""}},
        // Written on another system: a byte order mark, CR LF line ends and
        // Unicode's white space (no-break and ideographic spaces).
        {"\xEF\xBB\xBF[Desktop Entry]\r\nType=Application\r\nName=\u00A0Caf\u00E9\u3000\r\n",
         DesktopEntryFields{.name = "Caf\u00E9"}},
        {"[Desktop Entry]\nType=Application\nName=Helper\nNoDisplay=true\n", std::nullopt},
        {"[Desktop Entry]\nType=Application\nName=Gone\nHidden=true\n", std::nullopt},
        {"[Desktop Entry]\nType=Link\nName=Website\nURL=https://example.com\n", std::nullopt},
        {"[Desktop Entry]\nType=Application\nExec=nameless\n", std::nullopt},
        {"[Desktop Entry]\nType=Application\nName=  \n", std::nullopt},
        {"[Desktop Entry]\nType=Application\nName=\\s\n", std::nullopt},
        // Keys of later groups (the app's actions) are not the app's.
        {"[Desktop Entry]\nType=Application\nName=Firefox\n[Desktop Action new]\nName=New Window\nNoDisplay=true\n",
         DesktopEntryFields{.name = "Firefox"}},
        {"[Other]\nName=Nope\n", std::nullopt},
        {"", std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(readDesktopEntry(c.text), c.entry);
    }
}

TEST(DesktopEntry, WhatAnyEntryRunsIsReadWhetherOrNotItIsAnAppToShow) {
    const std::pair<const char*, const char*> cases[] = {
        {"[Desktop Entry]\nName=Tool\nExec=tool --x\n", "tool --x"},
        {"[Desktop Entry]\nType=Application\nName=Helper\nNoDisplay=true\nExec=helper\n", "helper"},
        {"[Desktop Entry]\nType=Link\nExec=link\n", "link"},
        {"[Desktop Entry]\nExec=first\n[Desktop Action new]\nExec=action\n", "first"},
        {"[Other]\nExec=elsewhere\n", ""},
        {"", ""},
    };
    for (const auto& [text, exec] : cases) EXPECT_EQ(readDesktopEntryFields(text).exec, exec) << text;
}

TEST(DesktopEntry, EscapesOfAStringValue) {
    const std::pair<const char*, const char*> cases[] = {
        {"a\\sb\\nc\\td\\re", "a b\nc\td\re"},
        {"back\\\\slash", "back\\slash"},
        // Any other backslash is the Exec= quoting's to read, as is one at the end.
        {"\\\"quoted\\\" \\$HOME", "\\\"quoted\\\" \\$HOME"},
        {"end\\", "end\\"},
    };
    for (const auto& [value, unescaped] : cases) EXPECT_EQ(unescapeDesktopEntryValue(value), unescaped) << value;
}

}  // namespace
}  // namespace zivo::platform
