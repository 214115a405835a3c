#pragma once

#include <optional>
#include <string>

namespace zivo::testing {

// Desktop entries and the name each shows as an installed app (none: not an
// app to show). The backend's list of apps and the host's desktop control
// read entries apart; both must agree on this table.
struct DesktopEntryCase {
    const char* text;
    std::optional<std::string> name;
};

inline constexpr const char* kFirefoxWithAction =
    "[Desktop Entry]\nType=Application\nName=Firefox\n[Desktop Action new]\nName=New Window\nNoDisplay=true\n";

inline const DesktopEntryCase kDesktopEntryCases[] = {
    {"[Desktop Entry]\nType=Application\nName=Slack\nExec=slack %U\n", "Slack"},
    {"# comment\n[Desktop Entry]\nName[fr]=Ardoise\nName = Slack \nType=Application\n", "Slack"},
    {"[Desktop Entry]\nType=Application\nName=Text\\sEditor\n", "Text Editor"},
    {"[Desktop Entry]\nType=Application\nName=Helper\nNoDisplay=true\n", std::nullopt},
    {"[Desktop Entry]\nType=Application\nName=Gone\nHidden=true\n", std::nullopt},
    {"[Desktop Entry]\nType=Link\nName=Website\nURL=https://example.com\n", std::nullopt},
    {"[Desktop Entry]\nType=Application\nExec=nameless\n", std::nullopt},
    {"[Desktop Entry]\nType=Application\nName=  \n", std::nullopt},
    // Keys of later groups (the app's actions) are not the app's.
    {kFirefoxWithAction, "Firefox"},
    {"[Other]\nName=Nope\n", std::nullopt},
    {"", std::nullopt},
};

}  // namespace zivo::testing
