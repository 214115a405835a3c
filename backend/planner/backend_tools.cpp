/*
 * Answers model tool calls that need nothing but the database, returning a sentence or a short
 * list as plain text. runServerTool() picks the handler by name; the handler checks its arguments,
 * works on the database and reports a bad call by throwing ToolError. Reading notes also marks the
 * shared Conversation private, while the writing handlers leave that flag alone. A caller can ask
 * isBackendTool() first, since an unknown name throws.
 */
#include "backend/planner/backend_tools.h"

#include <array>

#include "backend/devices/devices.h"
#include "backend/notes/notes.h"
#include "backend/planner/tool_arguments.h"
#include "backend/shell/failures.h"
#include "backend/skills/custom_skills.h"
#include "backend/skills/step_check.h"
#include "backend/text/case_mapping.h"
#include "backend/text/regex.h"
#include "backend/text/string_ops.h"
#include "backend/text/utf8.h"

namespace zivo::planner {
namespace {

using nlohmann::json;

// Caps the text of one create or append call; kLongestBody caps the whole note after an append, so
// a note can grow over several calls.
constexpr std::size_t kLongestNoteText = 20000;
constexpr std::size_t kLongestBody = 100000;

// `note_input`: the stored note that `note_id` names.
notes::Note noteInput(store::Database& db, const json& args) {
    const json& id = argument(args, "note_id");
    // Booleans, strings such as "3" and fractions are refused here, before get() could convert or
    // throw a JSON error of its own.
    if (!id.is_number_integer()) throw ToolError("note_id must be a number from notes_search.");
    auto row = db.prepare("SELECT id, title, body FROM notes WHERE id = ?1");
    row.bindAll(id.get<std::int64_t>());
    if (!row.step()) throw ToolError("No note has that id. Search again.");
    return {row.integer("id"), row.text("title"), row.text("body")};
}

std::string notesSearch(store::Database& db, const json& args, Conversation& conversation) {
    // Set before the arguments are checked, so a call that then fails still leaves the
    // conversation private.
    conversation.isPrivate = true;
    const std::string query = text::lower(textInput(args, "query", 200, false));
    const auto all = notes::notesNewestFirst(db);
    std::vector<std::string> lines;
    for (const auto& note : all) {
        // Notes come newest first, so stopping at 8 lines keeps the newest matches.
        if (lines.size() == 8) break;
        // An empty query skips the filter and lists the newest notes. Title and body are joined by
        // a space, so "trip pack" finds a note titled "Trip" that starts with "pack socks".
        if (!query.empty() && text::lower(note.title + " " + note.body).find(query) == std::string::npos) continue;
        lines.push_back("id " + std::to_string(note.id) + ": " + text::cut(note.title, 80) + " | " +
                        text::cut(note.body, 160));
    }
    if (lines.empty()) return "No notes match. The user has " + std::to_string(all.size()) + " notes.";
    return text::join(lines, "\n");
}

std::string notesRead(store::Database& db, const json& args, Conversation& conversation) {
    conversation.isPrivate = true;
    const notes::Note note = noteInput(db, args);
    return "Title: " + note.title + "\n" + (note.body.empty() ? "(no text)" : text::cut(note.body, 4000));
}

std::string notesCreate(store::Database& db, const json& args) {
    const std::string body = textInput(args, "text", kLongestNoteText);
    std::string title = textInput(args, "title", 80, false);
    // Without a title the first line of the text serves: "Buy milk\n2 litres" gives "Buy milk".
    // With no line break find() returns npos and substr() takes the whole text before the cut to
    // 80.
    if (title.empty()) title = text::strip(text::cut(body.substr(0, body.find('\n')), 80));
    if (title.empty()) title = "Voice note";
    notes::insertNote(db, title, body);
    return "Saved a note titled \"" + title + "\".";
}

std::string notesAppend(store::Database& db, const json& args) {
    const notes::Note note = noteInput(db, args);
    const std::string addition = textInput(args, "text", kLongestNoteText);
    // Stripping after the join drops the added line break when the note was empty, and also trims
    // the ends of the old body.
    const std::string body = text::strip(note.body + "\n" + addition);
    // The joined length is checked before the UPDATE, so a refused append changes nothing.
    if (text::length(body) > kLongestBody) throw ToolError("That note is too long to add more text.");
    db.run("UPDATE notes SET body = ?1 WHERE id = ?2", body, note.id);
    return "Added the text to \"" + note.title + "\".";
}

std::string skillsList(store::Database& db, const Conversation& conversation) {
    std::vector<std::string> lines;
    for (const auto& skill : skills::custom(db)) {
        lines.push_back(skill.name + " (" + (skill.enabled ? "on" : "off") + "): say " +
                        text::join(skill.phrases, ", ") + "; steps: " + text::join(skill.steps, "; "));
    }
    if (lines.empty()) lines.push_back("No custom skills yet.");
    if (!conversation.disabled.empty()) {
        std::vector<std::string> names;
        for (const auto& id : conversation.disabled) names.push_back(skills::skillName(id));
        lines.push_back("Built-in skills off: " + text::join(names, ", "));
    }
    return text::join(lines, "\n");
}

std::string skillsCreate(store::Database& db, const json& args) {
    // Only these three arguments are copied over, and a missing one is handled by argument(); a
    // new skill starts enabled whatever else the model sent.
    const json request{{"name", argument(args, "name")},
                       {"phrases", argument(args, "phrases")},
                       {"steps", argument(args, "steps")},
                       {"enabled", true}};
    // A Refusal becomes a ToolError with the same message, the error type the other handlers throw
    // for a bad call.
    try {
        skills::save(db, request, skills::stepCheck());
    } catch (const shell::Refusal& refusal) {
        throw ToolError(refusal.what());
    }
    const std::string name = text::strip(request["name"].get<std::string>());
    return "Created the " + name + " skill. The user can start it by saying run " + name + ".";
}

std::string devicesSet(store::Database& db, const json& args) {
    static const text::Regex leadingThe(R"(^the\s+)");
    // Lower-casing comes first because the pattern is lower case: "The Lamp" becomes "the lamp",
    // then "lamp", and matches a device named "Lamp".
    const std::string wanted = leadingThe.substitute(text::lower(textInput(args, "name", 80)), "", 1);
    const json& on = argument(args, "on");
    if (!on.is_boolean()) throw ToolError("on must be true or false.");
    std::vector<std::string> names;
    for (const auto& device : devices::devicesInOrder(db)) {
        if (text::lower(device.name) == wanted) {
            devices::setDeviceActive(db, device.name, on.get<bool>());
            return device.name + " is now " + (on.get<bool>() ? "on" : "off") + " (demo device).";
        }
        // Collected on the way so that a failed search can tell the model which names exist.
        names.push_back(device.name);
    }
    throw ToolError("Unknown demo device. Available: " + text::join(names, ", ") + ".");
}

// Keep in step with the branches of runServerTool(): a name added only here passes isBackendTool()
// and then fails there as an unknown tool.
constexpr std::array<std::string_view, 7> kBackendTools{"notes_search", "notes_read",    "notes_create", "notes_append",
                                                        "skills_list",  "skills_create", "devices_set"};

}  // namespace

bool isBackendTool(std::string_view name) {
    for (const auto tool : kBackendTools) {
        if (tool == name) return true;
    }
    return false;
}

std::string runServerTool(store::Database& db, std::string_view name, const json& args, Conversation& conversation) {
    if (name == "notes_search") return notesSearch(db, args, conversation);
    if (name == "notes_read") return notesRead(db, args, conversation);
    if (name == "notes_create") return notesCreate(db, args);
    if (name == "notes_append") return notesAppend(db, args);
    if (name == "skills_list") return skillsList(db, conversation);
    if (name == "skills_create") return skillsCreate(db, args);
    if (name == "devices_set") return devicesSet(db, args);
    throw ToolError("Unknown tool.");
}

}  // namespace zivo::planner
