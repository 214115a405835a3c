// The one order of the local intents: the first that answers a request wins,
// so an earlier phrase shape shadows a later one (a setting before a skill
// switch, a desktop command before a note search). Every name is an intent a
// module registers; start-up refuses an order that misses one or names one
// nobody registers.
#pragma once

#include <string>
#include <vector>

namespace zivo::program {

inline const std::vector<std::string> kLocalIntentOrder{
    "cancelling",       "note_answer",   "setting",           "help",      "skill_switch",
    "greeting",         "custom_skill",  "several_steps",     "reminder",  "desktop_command",
    "listening",        "thanks",        "note_save",         "note_list", "note_search",
    "device_switching", "device_status", "deleting_by_voice",
};

}  // namespace zivo::program
