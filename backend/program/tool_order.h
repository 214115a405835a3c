// The one order of the function tools the model is offered: the planner's
// client tools and the modules' server tools together. The model reads the
// list as given, so a change here changes what is sent with every request.
// Start-up refuses an order that misses a tool or names one nobody offers.
#pragma once

#include <string>
#include <vector>

namespace zivo::program {

inline const std::vector<std::string> kToolOrder{
    "notes_search",   "notes_read",         "notes_create",    "notes_append",   "mac_open_app",     "mac_open_folder",
    "mac_quit_app",   "mac_minimize_app",   "mac_type_text",   "mac_press_keys", "mac_run_shortcut", "web_open_search",
    "web_open_url",   "web_browser_action", "settings_change", "devices_set",    "tasks_add",        "tasks_list",
    "tasks_complete", "mac_info",           "mac_hide_app",    "mac_volume",     "mac_brightness",   "mac_focus",
    "skills_list",    "skills_create",      "mail_check",      "mail_read",      "mail_summary",     "mail_mark_read",
    "mail_open",      "mail_draft_reply",
};

}  // namespace zivo::program
