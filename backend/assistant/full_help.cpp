#include "backend/assistant/full_help.h"

#include "backend/mac_actions/installed_apps.h"
#include "backend/mac_actions/user_folders.h"

namespace zivo::assistant {

std::string fullHelp() {
    const auto apps = mac_actions::installedAppNames();
    std::string names;
    for (const auto& a : apps) names += (names.empty() ? "" : ", ") + a;
    // The folders this home has, then the home folder itself.
    std::string folders;
    for (const auto& f : mac_actions::existingUserFolderNames()) folders += f + ", ";
    folders = folders.empty() ? "Home" : folders.substr(0, folders.size() - 2) + " or Home";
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
