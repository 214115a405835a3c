/*
 * Turns a result object into a flat, numbered list of steps, each tagged with the helper that
 * carries it out. `actionsOf` wraps each action in an object with one key, `numbered` adds the id
 * and helper, and `helperNames` collects the helpers from that output.
 */
#include "backend/assistant/action_steps.h"

#include <set>

#include "backend/text/json.h"

namespace zivo::assistant {

bool isWebKind(std::string_view kind) {
    return kind == "web_search" || kind == "open_url" || kind == "browser_shortcut";
}

std::string macActionHelper(const Json& action) {
    return action.is_object() && isWebKind(action.value("kind", "")) ? "Web" : "Computer";
}

std::string stepHelper(const Json& single) {
    if (auto a = single.find("app_action"); a != single.end()) {
        return a->is_object() && a->value("kind", "") == "reminder" ? "Notes" : "Settings";
    }
    if (auto m = single.find("mac_action"); m != single.end()) return macActionHelper(*m);
    return "Computer";
}

std::vector<Json> actionsOf(const Json& result) {
    std::vector<Json> out;
    if (auto s = result.find("steps"); s != result.end() && s->is_array())
        for (const auto& step : *s) out.push_back(Json{{"mac_action", step}});
    // Unlike an element of `steps`, a null action here is left out.
    if (auto m = result.find("mac_action"); m != result.end() && !m->is_null()) out.push_back(Json{{"mac_action", *m}});
    if (auto a = result.find("app_action"); a != result.end() && !a->is_null()) out.push_back(Json{{"app_action", *a}});
    return out;
}

Json numbered(const std::vector<Json>& singles, const std::optional<std::string>& helper, int first) {
    Json steps = Json::array();
    int n = first;
    for (const auto& single : singles) {
        // With `first` at 3, two singles become step-3 and step-4. A given `helper` is used for
        // both; otherwise `stepHelper` picks one for each.
        Json step{{"id", "step-" + std::to_string(n++)}, {"helper", helper ? *helper : stepHelper(single)}};
        // Merged last, so an `id` or `helper` in the single itself would win over the ones set
        // above.
        step.update(single);
        steps.push_back(std::move(step));
    }
    return steps;
}

Json helperNames(const Json& steps) {
    std::set<std::string> names;
    for (const auto& s : steps)
        if (auto helper = text::stringMember(s, "helper")) names.insert(std::move(*helper));
    return Json(std::vector<std::string>(names.begin(), names.end()));
}

}  // namespace zivo::assistant
