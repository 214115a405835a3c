/*
 * Holds the fixed tables of the built-in skills and the lookups over them. The skill id ties the
 * tables together: BUILTIN defines it, and WORDS, KIND_SKILL and TOOL_SKILL map spoken names,
 * action kinds and tool names to it. A renamed id must therefore change in every table that uses
 * it. The lookups differ on a miss: null, the id itself, no value, an empty string or "settings".
 */
#include "backend/skills/builtin_skills.h"

namespace zivo::skills {

// The count is part of the type, so adding a skill means changing it here and in the header's
// declaration. A null second example marks a skill with just one, and summary leaves it out. The
// trailing true on the last row sets `locked`.
const std::array<BuiltinSkill, 11> BUILTIN = {{
    {"notes", "Notes", "Make, find and read notes.", {"Make a note to buy milk", "Read my latest note"}},
    {"tasks",
     "Tasks & reminders",
     "Reminders your buddy pops up with on time, by voice or AI.",
     {"Remind me at 5 pm to call Sam", "What’s on my list today?"}},
    {"apps", "Apps & folders", "Open, hide, minimize and quit apps; open folders.", {"Open Files", "Hide Firefox"}},
    {"mac",
     "Computer manager",
     "Running apps, battery, storage, Wi-Fi, volume, brightness and Do Not Disturb.",
     {"What’s my battery?", "Set volume to 30"}},
    {"mail",
     "Mail",
     "Important mail from desktop mail, Gmail, Outlook or IMAP: check, read, summarise and reply.",
     {"Any important emails?", "Read my mail"}},
    {"web",
     "Web & browser",
     "Search Google, open websites and control browser tabs.",
     {"Search Google for pizza", "Open a new tab"}},
    {"typing",
     "Typing & shortcuts",
     "Type text and press keyboard shortcuts. Needs Keyboard control.",
     {"Type hello in Text Editor", "Copy in Firefox"}},
    {"shortcuts", "Workflows", "Run your own workflows by name.", {"Run workflow Morning", nullptr}},
    {"devices", "Demo devices", "Simulated lights and speaker.", {"Turn on the desk lamp", nullptr}},
    {"ai",
     "AI helpers",
     "OpenAI answers questions and plans requests with several steps.",
     {"What’s the weather in London?", nullptr}},
    {"settings",
     "Zivo settings",
     "Change Zivo’s voice, listening and skills by voice.",
     {"Use Eric’s voice", nullptr},
     true},
}};

// States the same fact as the `locked` flag in BUILTIN, and the two must agree: disabledSkills
// asks this set, while summary reports the flag.
const std::set<std::string, std::less<>> LOCKED = {"settings"};

// builtinNamed compares these exactly, so they are written in lower case and "Notes" would not
// match. No word stands in two rows; if one did, the earlier row would win.
const std::vector<std::pair<const char*, std::vector<const char*>>> WORDS = {
    {"notes", {"note", "notes"}},
    {"tasks", {"task", "tasks", "tasks and reminders", "reminder", "reminders", "todo", "to-do", "todos", "to-dos"}},
    {"apps", {"app", "apps", "apps and folders", "folder", "folders"}},
    {"mac", {"mac", "mac manager", "system", "computer", "computer manager"}},
    {"web", {"web", "browser", "web and browser", "google"}},
    {"typing", {"typing", "keyboard", "typing and shortcuts"}},
    {"shortcuts", {"shortcut", "shortcuts", "apple shortcuts", "workflow", "workflows"}},
    {"mail", {"mail", "email", "e-mail", "emails", "e-mails"}},
    {"devices", {"device", "devices", "demo devices"}},
    {"ai", {"ai", "ai helper", "ai helpers", "smart helper", "smart helpers", "openai"}},
    {"settings", {"settings", "zivo settings"}},
};

// The kind "shortcut" maps to typing, not to the skill whose id is "shortcuts"; that one has
// "run_workflow".
const std::map<std::string, std::string, std::less<>> KIND_SKILL = {
    {"open_app", "apps"},
    {"quit_app", "apps"},
    {"minimize_app", "apps"},
    {"hide_app", "apps"},
    {"open_folder", "apps"},
    {"type_text", "typing"},
    {"shortcut", "typing"},
    {"web_search", "web"},
    {"open_url", "web"},
    {"browser_shortcut", "web"},
    {"run_workflow", "shortcuts"},
    {"running_apps", "mac"},
    {"battery", "mac"},
    {"storage", "mac"},
    {"network", "mac"},
    {"mac_status", "mac"},
    {"volume", "mac"},
    {"brightness", "mac"},
    {"focus", "mac"},
};

// Exceptions that toolSkill looks up before it tries prefixes. Without its row, "mac_volume" would
// match "mac_" and land in apps, and "devices_set" would match no prefix and land in settings.
const std::map<std::string, std::string, std::less<>> TOOL_SKILL = {
    {"mac_type_text", "typing"}, {"mac_press_keys", "typing"}, {"mac_run_shortcut", "shortcuts"},
    {"mac_info", "mac"},         {"mac_volume", "mac"},        {"mac_brightness", "mac"},
    {"mac_focus", "mac"},        {"devices_set", "devices"},
};

// The pointer leads into BUILTIN, so it stays valid and the caller does not free it.
const BuiltinSkill* builtinSkill(std::string_view id) {
    for (const auto& skill : BUILTIN) {
        if (id == skill.id) return &skill;
    }
    return nullptr;
}

std::string skillName(std::string_view id) {
    const BuiltinSkill* skill = builtinSkill(id);
    return skill ? skill->name : std::string(id);
}

std::optional<std::string> builtinNamed(std::string_view words) {
    for (const auto& [id, spoken] : WORDS) {
        for (const char* word : spoken) {
            if (words == word) return std::string(id);
        }
    }
    return std::nullopt;
}

std::string kindSkill(std::string_view kind) {
    const auto row = KIND_SKILL.find(kind);
    return row == KIND_SKILL.end() ? std::string() : row->second;
}

// An exact row wins over a prefix: "mac_info" gives mac, while a "mac_" tool without a row gives
// apps. A tool that matches nothing goes to settings, which is locked, so disabledSkills never
// lists its skill as off.
std::string toolSkill(std::string_view tool) {
    if (const auto row = TOOL_SKILL.find(tool); row != TOOL_SKILL.end()) return row->second;
    static const std::pair<const char*, const char*> prefixes[] = {
        {"notes_", "notes"}, {"tasks_", "tasks"}, {"mail_", "mail"}, {"mac_", "apps"}, {"web_", "web"},
    };
    for (const auto& [prefix, skill] : prefixes) {
        if (tool.starts_with(prefix)) return skill;
    }
    return "settings";
}

}  // namespace zivo::skills
