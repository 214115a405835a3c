/*
 * Keeps the user's own skills in an SQLite table and builds the JSON that shows them beside the
 * built-in ones. save checks the whole request before it writes a row; custom reads the rows back
 * sorted, and summary joins them to BUILTIN. Phrases and steps are stored as JSON text, written by
 * storedText and read by storedList. createSkillsTable has to have run on a database before the
 * other functions use it.
 */
#include "backend/skills/custom_skills.h"

#include "backend/shell/failures.h"
#include "backend/shell/request_fields.h"
#include "backend/skills/text_list.h"
#include "backend/text/case_mapping.h"
#include "backend/text/json.h"
#include "backend/text/string_ops.h"
#include "backend/text/utf8.h"

#include <algorithm>
#include <optional>

namespace zivo::skills {
namespace {

// Measured on the trimmed name. The refusal in save spells out the 40, so both change together.
constexpr std::size_t kLongestName = 40;

// Stored lists are our own JSON, but a damaged row must not break the sheet.
std::vector<std::string> storedList(const std::string& stored) {
    std::vector<std::string> items;
    const auto parsed = text::parseJson(stored);
    // Text that does not parse, or is not an array, gives an empty list. Within an array just the
    // items that are not strings are dropped: ["a", 5, "b"] gives a and b.
    if (!parsed || !parsed->is_array()) return items;
    for (const auto& item : *parsed) {
        if (item.is_string()) items.push_back(item.get<std::string>());
    }
    return items;
}

std::string storedText(const std::vector<std::string>& items) {
    return text::dumpJson(nlohmann::json(items));
}

// The request's `id`: nothing for a new skill.
std::optional<std::int64_t> requestId(const nlohmann::json& request) {
    const nlohmann::json& value = shell::memberOrNull(request, "id");
    if (value.is_null()) return std::nullopt;
    // The JSON library reads 3.0 as a float, so it is refused here rather than rounded.
    if (!value.is_number_integer()) throw shell::InvalidRequest("skill id must be an integer");
    const auto id = shell::integerValue(value);
    if (!id) throw shell::InvalidRequest("skill id out of range");
    return id;
}

}  // namespace

nlohmann::json CustomSkill::toJson() const {
    return {{"id", id}, {"name", name}, {"phrases", phrases}, {"steps", steps}, {"enabled", enabled}};
}

void createSkillsTable(store::Database& db) {
    // NOCASE makes the database itself refuse "morning" beside "Morning", but it folds ASCII
    // letters only; save compares the names again with text::lower for the rest. IF NOT EXISTS
    // leaves an existing table as it is, so a column added here would not reach older databases.
    db.execute(
        "CREATE TABLE IF NOT EXISTS skills ("
        "id INTEGER PRIMARY KEY, "
        "name TEXT NOT NULL COLLATE NOCASE UNIQUE, "
        "phrases TEXT NOT NULL, "
        "steps TEXT NOT NULL, "
        "enabled INTEGER NOT NULL DEFAULT 1)");
}

std::vector<CustomSkill> custom(store::Database& db) {
    std::vector<CustomSkill> skills;
    auto rows = db.prepare("SELECT id, name, phrases, steps, enabled FROM skills");
    while (rows.step()) {
        CustomSkill skill;
        skill.id = rows.integer("id");
        skill.name = rows.text("name");
        skill.phrases = storedList(rows.text("phrases"));
        skill.steps = storedList(rows.text("steps"));
        skill.enabled = rows.integer("enabled") != 0;
        skills.push_back(std::move(skill));
    }
    // SQLite's NOCASE folds only ASCII; the sheet sorts "Émile" beside "emma".
    std::vector<std::pair<std::string, CustomSkill>> keyed;
    // std::move is only a cast: the lowered name is complete before the pair's constructor takes
    // the skill, so the name is not read after being moved from.
    for (auto& skill : skills) keyed.emplace_back(text::lower(skill.name), std::move(skill));
    std::stable_sort(keyed.begin(), keyed.end(), [](const auto& a, const auto& b) {
        // Names that differ only in case have equal keys, and the id then fixes their order.
        return a.first != b.first ? a.first < b.first : a.second.id < b.second.id;
    });
    skills.clear();
    for (auto& [key, skill] : keyed) skills.push_back(std::move(skill));
    return skills;
}

// Name, phrases, steps and id are checked before the transaction starts, so the write lock is not
// held while `check` runs over the steps. Whatever throws on the way leaves the table untouched.
void save(store::Database& db, const nlohmann::json& request, const StepCheck& check) {
    const auto member = [&](const char* key) -> const nlohmann::json& { return shell::memberOrNull(request, key); };

    // A request that gives no text for the name ends up with an empty one and gets the same
    // refusal as a blank name.
    const std::string name = text::strip(text::stringMember(request, "name").value_or(std::string()));
    const std::size_t nameLength = text::length(name);
    if (nameLength < 1 || nameLength > kLongestName)
        throw shell::Refusal::unacceptable("Give the skill a name of 1 to 40 characters.");

    nlohmann::json phraseValue = member("phrases");
    // Without phrases the skill answers to its name: "Morning" is stored with ["Morning"]. A name
    // of at most 40 characters also fits the 60 allowed for a phrase.
    if (phraseValue.is_null() || (phraseValue.is_array() && phraseValue.empty()))
        phraseValue = nlohmann::json::array({name});
    const auto phrases = textList(phraseValue, 5, 60, "Phrases");
    const auto steps = textList(member("steps"), 10, 200, "Steps");

    for (std::size_t i = 0; i < steps.size(); ++i) {
        // A value from `check` is the reason for refusing; no value means the step passed. The
        // first bad step ends the save, and steps are numbered from 1 for the user.
        if (const auto reason = check(steps[i], db)) {
            throw shell::Refusal::unacceptable("Step " + std::to_string(i + 1) +
                                               " isn’t a command Zivo understands: “" + steps[i] + "”. " + *reason);
        }
    }

    const auto id = requestId(request);
    // Only a literal false switches the skill off. A missing, null or non-boolean value means on,
    // so an update that omits `enabled` turns a switched-off skill on again.
    const bool enabled = !(member("enabled").is_boolean() && !member("enabled").get<bool>());

    // The name check and the write hold the write lock together, so two editors
    // cannot both save the same name.
    store::Transaction transaction(db);
    const std::string folded = text::lower(name);
    auto others = db.prepare("SELECT id, name FROM skills");
    while (others.step()) {
        // The skill's own row is passed over, so it can be saved under its present name or with
        // just the case changed.
        if (id && others.integer("id") == *id) continue;
        if (text::lower(others.text("name")) == folded)
            throw shell::Refusal::unacceptable("You already have a skill with that name.");
    }
    if (id) {
        db.run("UPDATE skills SET name = ?1, phrases = ?2, steps = ?3, enabled = ?4 WHERE id = ?5", name,
               storedText(phrases), storedText(steps), enabled, *id);
    } else {
        db.run("INSERT INTO skills (name, phrases, steps, enabled) VALUES (?1, ?2, ?3, ?4)", name, storedText(phrases),
               storedText(steps), enabled);
    }
    transaction.commit();
}

void deleteSkill(store::Database& db, std::int64_t id) {
    db.run("DELETE FROM skills WHERE id = ?1", id);
}

void setEnabled(store::Database& db, std::int64_t id, bool on) {
    db.run("UPDATE skills SET enabled = ?1 WHERE id = ?2", on, id);
}

// `off` concerns the built-in skills alone; a custom skill carries its own `enabled` from its row.
nlohmann::json summary(store::Database& db, const OffSet& off) {
    nlohmann::json builtin = nlohmann::json::array();
    for (const auto& skill : BUILTIN) {
        nlohmann::json examples = nlohmann::json::array();
        for (const char* example : skill.examples) {
            // A null pointer must not reach push_back as text, since making a string from it is
            // undefined behaviour.
            if (example) examples.push_back(example);
        }
        builtin.push_back({{"id", skill.id},
                           {"name", skill.name},
                           {"description", skill.description},
                           {"examples", examples},
                           {"locked", skill.locked},
                           {"enabled", !off.contains(skill.id)}});
    }
    nlohmann::json customs = nlohmann::json::array();
    for (const auto& skill : custom(db)) customs.push_back(skill.toJson());
    return {{"builtin", builtin}, {"custom", customs}};
}

}  // namespace zivo::skills
