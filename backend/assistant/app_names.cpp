/*
 * Checks and fills in app names in parsed commands and follows which app the user is in.
 * `resolveNames` works on a single result and replaces it with a not-found reply when the app is
 * unknown. `contextAfter` replays a list of steps to find the app they end in, and
 * `navigateInPlace` replays a result's actions to mark pages that can load in the tab at hand.
 * Both replays depend on the order of the steps.
 */
#include "backend/assistant/app_names.h"

#include "backend/assistant/action_steps.h"
#include "backend/mac_actions/app_resolution.h"
#include "backend/mac_actions/tables.h"
#include "backend/text/json.h"

namespace zivo::assistant {
namespace {

Json notFound(const std::string& spoken) {
    return unknownReply("I couldn’t find an app called " + spoken + ".");
}

bool isBrowser(std::string_view app) {
    return mac_actions::contains(mac_actions::BROWSERS, app);
}

}  // namespace

std::optional<Json> resolveNames(std::optional<Json> parsed) {
    if (!parsed) return parsed;
    Json& result = *parsed;
    auto m = result.find("mac_action");
    if (m == result.end() || !m->is_object()) return parsed;
    const auto named = text::stringMember(*m, "app_name");
    if (!named) return parsed;
    const std::string kind = m->value("kind", "");
    const std::string spoken = *named;
    if (kind == "open_app" || kind == "hide_app") {
        auto app = mac_actions::resolveApp(spoken);
        if (!app) return notFound(spoken);
        // Built anew, so keys of the old action other than `kind` remain only if the resolved app
        // supplies them.
        Json action{{"kind", kind}};
        action.update(app->toJson());
        result["mac_action"] = std::move(action);
        if (kind == "open_app") result["reply"] = "Opening it…";
    } else if (kind == "quit_app" || kind == "minimize_app") {
        // The name is only checked here; the action keeps it as it was spoken.
        if (!mac_actions::resolveApp(spoken)) return notFound(spoken);
    }
    return parsed;
}

ContextApp contextAfter(const std::vector<Json>& singles, const ContextApp& context) {
    ContextApp app = context;
    for (const auto& single : singles) {
        auto m = single.find("mac_action");
        if (m == single.end() || !m->is_object()) continue;
        const std::string kind = m->value("kind", "");
        const std::string named = text::stringMember(*m, "app_name").value_or(std::string());
        if (kind == "open_app") {
            if (!named.empty())
                app = named;
            else if (const auto key = text::stringMember(*m, "app"))
                app = mac_actions::appDisplayName(*key);
        } else if (isWebKind(kind)) {
            // A named browser wins; otherwise a browser already in use is kept, and failing that
            // the default one is taken. After a step that opened some other app, a web search
            // without a name therefore ends in the default browser.
            if (!named.empty() && isBrowser(named))
                app = named;
            else if (!(app && isBrowser(*app)))
                app = std::string(mac_actions::DEFAULT_BROWSER);
        } else if (kind == "open_folder") {
            app = mac_actions::appDisplayName("finder");
        } else if ((kind == "type_text" || kind == "shortcut" || kind == "minimize_app") && !named.empty()) {
            app = named;
        }
    }
    return app;
}

void navigateInPlace(Json& result, const ContextApp& context) {
    if (actionOf(result) == "skill") return;
    std::optional<std::string> browser;
    if (context && isBrowser(*context)) browser = context;
    // True while the next page may take over the current tab; it counts only together with
    // `browser`.
    bool reuse = browser.has_value();

    auto visit = [&](Json& action) {
        if (!action.is_object()) return;
        const std::string kind = action.value("kind", "");
        if (kind == "open_url" || kind == "web_search") {
            if (browser && reuse) {
                action["in_current_tab"] = true;
                action["app_name"] = *browser;
            }
            // One page uses up the tab: of two `open_url` steps in a row, only the first can be
            // marked.
            reuse = false;
        } else if (kind == "browser_shortcut") {
            if (auto named = text::stringMember(action, "app_name"))
                browser = std::move(named);
            else if (!browser)
                browser = std::string(mac_actions::DEFAULT_BROWSER);
            // After `command t` the next page may fill the tab; after another shortcut it is not
            // marked.
            reuse = text::stringMember(action, "key") == "command t";
        } else if (kind == "open_app") {
            std::string opened;
            if (text::stringMember(action, "app") == "safari")
                opened = std::string(mac_actions::DEFAULT_BROWSER);
            else
                opened = text::stringMember(action, "app_name").value_or(std::string());
            if (!opened.empty() && isBrowser(opened)) {
                browser = opened;
                reuse = true;
            } else {
                browser.reset();
            }
        }
    };

    // The result's own action goes first, since what it leaves in `browser` and `reuse` decides
    // how the list after it is marked.
    if (auto m = result.find("mac_action"); m != result.end()) visit(*m);
    if (auto a = result.find("actions"); a != result.end() && a->is_array())
        for (auto& step : *a)
            if (auto m = step.find("mac_action"); m != step.end()) visit(*m);
}

}  // namespace zivo::assistant
