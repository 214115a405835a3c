/*
 * Builds the long help text from fixed sentences and what this computer has. fullHelp asks for the
 * installed apps and the existing folders on each call, and the text grows with the number of
 * apps. folderChoices turns the folders into a list that reads well aloud.
 */
#include "backend/assistant/full_help.h"

#include "backend/mac_actions/installed_apps.h"

#include <cctype>

namespace zivo::assistant {

std::string folderChoices(const std::vector<mac_actions::ExistingUserFolder>& folders) {
    std::string choices;
    for (const auto& f : folders) {
        std::string lower = f.name;
        // tolower needs a value that fits an unsigned char, so a negative char, as in a UTF-8
        // name, has to be cast first. The lowered copy is only compared, never shown.
        for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        choices += lower == f.said ? f.name + ", " : f.name + " (" + f.said + "), ";
    }
    // Each entry ends in a comma and a space, so two characters are cut: "Desktop, Music, "
    // becomes "Desktop, Music or Home". Without folders the text would begin with "or", hence the
    // plain "Home".
    return choices.empty() ? "Home" : choices.substr(0, choices.size() - 2) + " or Home";
}

std::string fullHelp() {
    const auto apps = mac_actions::installedAppNames();
    std::string names;
    for (const auto& a : apps) names += (names.empty() ? "" : ", ") + a;
    const std::string folders = folderChoices(mac_actions::existingUserFolders());
    return "Here is everything I can do. Notes: make a note, find notes about a topic, list my notes, or read my "
           "latest note. Apps: open, switch to, minimize or quit any of your " +
           std::to_string(apps.size()) + " apps. Your apps are: " + names + ". Folders: open " + folders +
           ". Web: "
           "search Google for something, open a website, new tab, close tab, next tab, reload, go back or scroll "
           "down. Typing, with Keyboard control on: type hello in Text Editor, copy, paste, save, undo, select all, or "
           "toggle full screen. Workflows: say run workflow and its name. Tasks: remind me at 5 pm to call Sam, add "
           "milk to my list, what’s on my list today, or mark call Sam as done. Computer manager: what apps are "
           "running, what’s my battery, how much storage is left, Wi-Fi status, set volume to 30, mute, "
           "brightness up, or turn on do not disturb. Skills: list my skills, run work mode, or turn off the web "
           "skill. Settings: use Eric’s voice, hide the wave, turn off speak replies, turn hands-free on or off, "
           "enable start at login, turn AI on or off, or list helpers. Demo devices: turn on the desk lamp. With "
           "AI helpers on, ask any question or several steps at once, like open Firefox and then make a note.";
}

}  // namespace zivo::assistant
