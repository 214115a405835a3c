/*
 * Turns a "go to" request into one action by testing its target against a fixed series of
 * readings. Text fields, tabs, page positions and folders come first, then known sites and web
 * addresses, then apps, and last a short web search. The order decides ambiguous words: a name in
 * SITES opens the web page even if an app has the same name. The context app matters just for
 * choosing the browser that receives key presses.
 */
#include "backend/mac_actions/navigation.h"

#include "backend/mac_actions/app_resolution.h"
#include "backend/mac_actions/phrase_parts.h"
#include "backend/mac_actions/tables.h"
#include "backend/mac_actions/typing.h"
#include "backend/mac_actions/web_address.h"
#include "backend/text/case_mapping.h"
#include "backend/text/string_ops.h"

namespace zivo::mac_actions {
namespace {

using detail::answer;
using detail::phrase;

MacAction keyIn(MacActionKind kind, std::string key, std::string app) {
    MacAction action = detail::actionWithApp(kind, std::move(app));
    action.key = std::move(key);
    return action;
}

}  // namespace

std::optional<ParseResult> parseNavigation(std::string_view text, const std::optional<std::string>& contextApp) {
    // The target group is lazy so that the optional ending can claim a last word such as
    // "website": "go to the github website" yields "github". A greedy group would keep the ending.
    static const auto re =
        phrase(R"((?:go|take\s+me|navigate|head|browse|bring\s+me|get\s+me|jump)\s+(?:(?:over|back)\s+)?to\s+)"
               R"((?:the\s+)?(?:(?:website|site|web\s+page|page)\s+)?(.+?))"
               R"((?:\s+(?:website|site|homepage|home\s+page))?)");
    const auto m = re.fullMatch(text);
    if (!m) return std::nullopt;
    static const auto spokenDot = phrase(R"(\s+dot\s+)");
    const std::string target = spokenDot.substitute(unquote(m->str(1)), ".");
    // Tables are searched with `lower`; `target` keeps its capitals for the app lookup and the
    // search query.
    const std::string lower = detail::phraseKey(target);
    if (lower.empty()) return std::nullopt;

    // Several commands in one: the step splitter takes those.
    static const auto joined = phrase(R"(\b(?:and|then|after\s+that)\b)");
    if (joined.search(lower)) return std::nullopt;

    const std::string browser = detail::browserOrSafari(contextApp);
    if (contains(FIELDS, lower)) {
        // "search box" is a field but not an address field, so it gives nothing instead of falling
        // through to a web search.
        if (!detail::isAddressField(lower)) return std::nullopt;
        return answer("Going to the address bar…", keyIn(MacActionKind::Shortcut, "command l", browser));
    }

    if (lower == "next tab") {
        return answer("Switching tabs…", keyIn(MacActionKind::BrowserShortcut, "control tab", browser));
    }
    if (lower == "previous tab" || lower == "last tab") {
        return answer("Switching tabs…", keyIn(MacActionKind::BrowserShortcut, "control shift tab", browser));
    }

    // "last page" is read as the page before, so it shares the key of "previous page".
    static constexpr std::array<std::tuple<std::string_view, MacActionKind, std::string_view>, 7> kPlaces{{
        {"previous page", MacActionKind::BrowserShortcut, "command left bracket"},
        {"last page", MacActionKind::BrowserShortcut, "command left bracket"},
        {"next page", MacActionKind::BrowserShortcut, "command right bracket"},
        {"top", MacActionKind::Shortcut, "command up"},
        {"top of the page", MacActionKind::Shortcut, "command up"},
        {"bottom", MacActionKind::Shortcut, "command down"},
        {"bottom of the page", MacActionKind::Shortcut, "command down"},
    }};
    for (const auto& [place, kind, key] : kPlaces) {
        if (lower == place) return answer("Going there…", keyIn(kind, std::string(key), browser));
    }

    static const auto numberedTab =
        phrase(R"(tab\s*[0-9]+|(?:first|second|third|fourth|fifth|sixth|seventh|eighth|ninth)\s+tab)");
    // Without this stop, "tab 3" would go on to the app lookup and the web search below.
    if (numberedTab.fullMatch(lower)) return std::nullopt;

    static constexpr std::array<std::string_view, 10> kFolders{
        "desktop", "documents",    "downloads",   "pictures",         "movies",
        "videos",  "applications", "home folder", "downloads folder", "documents folder"};
    if (contains(kFolders, lower)) {
        MacAction open;
        open.kind = MacActionKind::OpenFolder;
        // Keeps the first word: "downloads folder" becomes "downloads". A single word has no
        // blank, so find gives npos and substr returns it whole. "videos" is then renamed because
        // FOLDERS lists "movies" instead.
        open.folder = lower.substr(0, lower.find(' '));
        if (open.folder == "videos") open.folder = "movies";
        return answer("Opening that folder in the file manager…", open);
    }

    std::optional<std::string> url;
    if (const auto site = lookup(SITES, lower)) {
        url = std::string(*site);
    } else if (hasHostNameForm(target, /*withScheme=*/true)) {
        url = withHttps(target);
    }
    if (url) {
        const auto host = acceptedHost(*url);
        // A refused address ends with a reply and no action; it does not fall through to the app
        // lookup or the search.
        if (!host) return answer(normalWebAddressReply());
        MacAction open;
        open.kind = MacActionKind::OpenUrl;
        open.url = *url;
        return answer("Going to " + *host + "…", open);
    }

    if (const auto app = resolveApp(target)) {
        MacAction open;
        open.kind = MacActionKind::OpenApp;
        if (app->isBuiltIn())
            open.app = app->app;
        else
            open.appName = app->appName;
        return answer("Switching apps…", open);
    }

    // With no app found, up to three words are searched: "cheap flights" is, while "cheap flights
    // to rome tomorrow" has five and gives nothing.
    if (text::split(lower).size() > 3) return std::nullopt;
    MacAction search;
    search.kind = MacActionKind::WebSearch;
    search.query = target;
    return answer("Searching Google…", search);
}

}  // namespace zivo::mac_actions
