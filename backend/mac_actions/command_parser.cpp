/*
 * Turns one desktop request into a reply and, when the request is clear enough, a MacAction
 * describing what to do. parse cleans the text and the context, tries two rules ahead of the
 * table, rewrites "search there", then walks kRules. A rule returns nothing to pass the text on,
 * or a result that ends the parse; a question such as "Which app?" is such a result too. Order
 * therefore decides meaning: narrow phrases stand before the broad rules for closing and opening
 * apps. Nothing is kept between requests except regexes and tables, which are built once and then
 * just read.
 */
#include "backend/mac_actions/command_parser.h"

#include "backend/mac_actions/key_presses.h"
#include "backend/mac_actions/mac_manager.h"
#include "backend/mac_actions/navigation.h"
#include "backend/mac_actions/phrase_parts.h"
#include "backend/mac_actions/tables.h"
#include "backend/mac_actions/typing.h"
#include "backend/mac_actions/web_address.h"
#include "backend/text/case_mapping.h"
#include "backend/text/string_ops.h"
#include "backend/text/utf8.h"

namespace zivo::mac_actions {
namespace {

using detail::actionWithApp;
using detail::answer;
using detail::phrase;
using Context = std::optional<std::string>;
using Rule = std::optional<ParseResult> (*)(const std::string&, const Context&);

// "it" stands for the context app, so without a context the rule asks instead of passing the text
// on. Both "close it" and "quit it" quit the whole app.
std::optional<ParseResult> actOnIt(const std::string& text, const Context& context) {
    static const auto re = phrase(R"((minimi[sz]e|close|quit|switch\s+to)\s+it)");
    const auto m = re.fullMatch(text);
    if (!m) return std::nullopt;
    if (!context) return answer("Which app?");
    // The verb is compared by its beginning because the match keeps the spoken form: "minimise"
    // and "minimize" share "minimi", and "switch   to" may hold several spaces.
    const std::string verb = text::lower(m->str(1));
    const MacActionKind kind = verb.starts_with("switch")   ? MacActionKind::OpenApp
                               : verb.starts_with("minimi") ? MacActionKind::MinimizeApp
                                                            : MacActionKind::QuitApp;
    return answer("On it.", actionWithApp(kind, *context));
}

// parseMacManager gets lower-cased text with straight apostrophes and single spaces. The
// normalised copy stays in here; the later rules see the text as spoken, which they need for names
// and queries.
std::optional<ParseResult> macManager(const std::string& text, const Context&) {
    return parseMacManager(text::collapseSpaces(text::lower(text::replaceAll(text, "\u2019", "'"))));
}

std::optional<ParseResult> workflow(const std::string& text, const Context&) {
    static const auto re = phrase(R"((?:run|start)\s+(?:my\s+)?(?:shortcut|workflow)\s+(.+))");
    const auto m = re.fullMatch(text);
    if (!m) return std::nullopt;
    const std::string name = text::strip(m->str(1));
    // A name over the limit is passed on rather than answered. "start my workflow ..." can then
    // still end in openAnything, which also takes "start"; "run ..." is no verb of that rule.
    if (name.empty() || text::length(name) > kMaxWorkflowNameLength) return std::nullopt;
    MacAction run;
    run.kind = MacActionKind::RunWorkflow;
    run.name = name;
    return answer("Please confirm this workflow on your computer.", run);
}

std::optional<ParseResult> folder(const std::string& text, const Context&) {
    static const auto re = phrase(
        R"((?:open|show)\s+(?:(?:my|the)\s+)?(desktop|documents|downloads|pictures|movies|videos|music|templates|public|home|applications)(\s+folder)?)");
    const auto m = re.fullMatch(text);
    if (!m) return std::nullopt;
    // Lower-cased because the spoken case survives the match, while the comparisons below and the
    // folder value use lower case.
    const std::string name = text::lower(m->str(1));
    // Without "folder", "open music" means the Music app.
    if (name == "music" && !m->matched(2)) return std::nullopt;
    MacAction open;
    open.kind = MacActionKind::OpenFolder;
    // The Videos folder keeps the word it was first sent as.
    open.folder = name == "videos" ? "movies" : name;
    return answer("Opening that folder in the file manager…", open);
}

std::optional<ParseResult> editingShortcut(const std::string& text, const Context& context) {
    static constexpr std::array<Entry, 14> kShortcuts{{
        {"select all", "command a"},
        {"copy", "command c"},
        {"paste", "command v"},
        {"undo", "command z"},
        {"redo", "command shift z"},
        {"save", "command s"},
        {"save document", "command s"},
        {"find on page", "command f"},
        {"zoom in", "command plus"},
        {"zoom out", "command minus"},
        {"reset zoom", "command zero"},
        {"full screen", "control command f"},
        {"toggle full screen", "control command f"},
        {"hide app", "command h"},
    }};
    // The pattern is built from the table, so a new row is recognised without touching the regex.
    // Just the array size has to follow.
    static const auto re = phrase([] {
        std::vector<std::string_view> commands;
        for (const auto& [spoken, key] : kShortcuts) commands.push_back(spoken);
        return "(" + detail::alternation(commands) + R"()(?:\s+in\s+(.+))?)";
    }());
    const auto m = re.fullMatch(text);
    if (!m) return std::nullopt;
    // Case-insensitive matching also admits letters that lower-casing keeps
    // apart (the long s of "ſave"); such a phrase is not in the table.
    const auto key = lookup(kShortcuts, detail::phraseKey(m->str(1)));
    if (!key) return std::nullopt;
    // An app named in the phrase wins over the context: "copy in Text Editor" sends command c to
    // Text Editor even with another app in front.
    std::optional<std::string> target = context;
    if (m->matched(2)) {
        const std::string named = text::strip(m->str(2));
        if (text::length(named) > 80) return std::nullopt;
        target = named;
    }
    // Asked after the table lookup, so a phrase that is no shortcut moves on to the next rule
    // without a question.
    if (!target) return answer("Which app? Say open Text Editor first, or say copy in Text Editor.");
    MacAction press = actionWithApp(MacActionKind::Shortcut, *target);
    press.key = std::string(*key);
    return answer("Working in " + *target + "…", press);
}

// Has to run before appControl, whose pattern also starts with the minimize verb and could take
// "this window" for an app name.
std::optional<ParseResult> minimizeWindow(const std::string& text, const Context& context) {
    static const auto re = phrase(R"(minimi[sz]e\s+this\s+window|minimize\s+window)");
    if (!re.fullMatch(text)) return std::nullopt;
    if (!context) return answer("Which app?");
    return answer("Minimizing that window…", actionWithApp(MacActionKind::MinimizeApp, *context));
}

// The optional browser ending is split off first, then the rest must equal a table row. "new tab
// in Firefox" gives the command "new tab" and the browser listed for "firefox"; "new tab" alone
// takes its browser from the context. Standing before appControl keeps "close tab" from being read
// as closing an app called "tab".
std::optional<ParseResult> browserCommand(const std::string& text, const Context& context) {
    static constexpr std::array<Entry, 20> kCommands{{
        {"open a new tab", "command t"},
        {"open new tab", "command t"},
        {"new tab", "command t"},
        {"close this tab", "command w"},
        {"close the tab", "command w"},
        {"close tab", "command w"},
        {"next tab", "control tab"},
        {"switch to next tab", "control tab"},
        {"previous tab", "control shift tab"},
        {"switch to previous tab", "control shift tab"},
        {"reload", "command r"},
        {"reload page", "command r"},
        {"refresh page", "command r"},
        {"go back", "command left bracket"},
        {"go forward", "command right bracket"},
        {"reopen closed tab", "command shift t"},
        {"open new window", "command n"},
        {"open a new window", "command n"},
        {"scroll down", "page down"},
        {"scroll up", "page up"},
    }};
    static const auto namedBrowser = phrase([] {
        std::vector<std::string_view> names;
        for (const auto& [spoken, browser] : BROWSER_NAMES) names.push_back(spoken);
        return R"((.*\S)\s+in\s+()" + detail::alternation(names) + ")";
    }());
    // The whole text stays the command unless a known browser ends it, so a different "in ..."
    // ending finds no row and the rule passes.
    std::string command = text;
    std::optional<std::string> browser;
    if (const auto m = namedBrowser.fullMatch(text)) {
        if (const auto named = lookup(BROWSER_NAMES, detail::phraseKey(m->str(2)))) {
            command = m->str(1);
            browser = std::string(*named);
        }
    }
    const auto key = lookup(kCommands, detail::phraseKey(command));
    if (!key) return std::nullopt;
    // Three cases: a browser in front is used, another app in front leads to a question, and no
    // context at all falls through to DEFAULT_BROWSER.
    if (!browser) {
        browser = detail::browserOf(context);
        if (!browser && context) return answer("Which browser? Say open Firefox, then ask for a new tab.");
    }
    // Without a named browser the keys go to the default one: the action keeps
    // its name for it, the reply says "the browser".
    MacAction press = actionWithApp(MacActionKind::BrowserShortcut, browser.value_or(std::string(DEFAULT_BROWSER)));
    press.key = std::string(*key);
    return answer(browser ? "Working in " + *browser + "…" : std::string("Working in the browser…"), press);
}

// Takes the bare word, with or without a verb or a login ending. It must precede the search rules
// and openAnything: with a browser in front, "search facebook" would otherwise become a web
// search, and "open facebook" would be looked for as an app.
std::optional<ParseResult> facebook(const std::string& text, const Context&) {
    static const auto re = phrase(
        R"((?:(?:search|find|look\s+up|open|go\s+to|visit)\s+)?facebook(?:\s+(?:log\s+in|login|sign\s+in|signin))?)");
    if (!re.fullMatch(text)) return std::nullopt;
    MacAction open;
    open.kind = MacActionKind::OpenUrl;
    open.url = std::string(kFacebookLoginUrl);
    return answer("Opening Facebook\u2019s login page in the browser…", open);
}

// Shared end of both search rules. A blank query returns nothing, while one that is too long gets
// an answer and so stops the parse. The figure in that reply is written out and has to be changed
// together with kMaxSearchQueryLength.
std::optional<ParseResult> search(const std::string& rawQuery, const std::string& reply) {
    const std::string query = text::strip(rawQuery);
    if (query.empty()) return std::nullopt;
    if (text::length(query) > kMaxSearchQueryLength) {
        return answer("Please keep your web search under 500 characters.");
    }
    MacAction find;
    find.kind = MacActionKind::WebSearch;
    find.query = query;
    return answer(reply, find);
}

// Plain "search cats" counts as a web search just when a browser is in front. Requests about
// notes, and those that name Google, the web or a browser straight after the verb, are left to
// later rules.
std::optional<ParseResult> searchInFrontBrowser(const std::string& text, const Context& context) {
    if (!detail::browserOf(context)) return std::nullopt;
    static const auto aboutNotes = phrase(R"((?:search|find)\s+(?:(?:my|the)\s+)?notes?\b)");
    if (aboutNotes.matchAtStart(text)) return std::nullopt;
    static const auto re =
        phrase(R"((?:search(?:\s+for)?|look\s+up)\s+(?!(?:google|the\s+web|web|safari|(?:the\s+)?browser)\b)(.+))");
    const auto m = re.fullMatch(text);
    if (!m) return std::nullopt;
    // A "for" can remain in the captured text. In "search for google maps" the lookahead refuses
    // "google" after "search for", so the match backs up to "search" and captures "for google
    // maps"; removing the "for" leaves "google maps". "look up for cats" needs it as well.
    static const auto leadingFor = phrase(R"(^for\s+)");
    return search(leadingFor.substitute(m->str(1), "", 1), "Opening your Google search…");
}

// Here the phrase itself names Google, the web or a browser, so no context is needed. The first
// form that matches settles the result, even when its query turns out blank. "type cats in google"
// yields "cats"; this rule runs before keysTypingOrPlaces so that such a phrase is not offered to
// parseTyping first.
std::optional<ParseResult> googleSearch(const std::string& text, const Context&) {
    static const std::array<text::Regex, 5> forms{
        phrase(R"((?:open|launch)\s+(?:safari|google|(?:the\s+)?browser)\s+(?:and\s+)?(?:search|browse|google)\s+)"
               R"((?:(?:on\s+)?google\s+)?(?:for\s+)?(.+))"),
        phrase(
            R"((?:search|browse)\s+(?:(?:on|in)\s+)?(?:google|the\s+web|web|safari|(?:the\s+)?browser)\s+(?:for\s+)?(.+))"),
        phrase(R"(search\s+(?:for\s+)?(.+?)\s+on\s+google)"),
        phrase(R"(type\s+(.+?)\s+(?:in|into|on)\s+google)"),
        phrase(R"(google\s+(.+))"),
    };
    for (const text::Regex& form : forms) {
        if (const auto m = form.fullMatch(text)) {
            return search(m->str(1), "Opening your Google search in the browser…");
        }
    }
    return std::nullopt;
}

// Keys are tried before typing and typing before navigation; the first that answers wins.
std::optional<ParseResult> keysTypingOrPlaces(const std::string& text, const Context& context) {
    if (auto result = parseKeys(text, context)) return result;
    if (auto result = parseTyping(text, context)) return result;
    return parseNavigation(text, context);
}

// Closing or switching to an app by name. The pattern checks the form of the name, not whether
// such an app is installed. "focus" and "switch to" both become OpenApp.
std::optional<ParseResult> appControl(const std::string& text, const Context&) {
    static const auto re = phrase(R"((quit|close|minimi[sz]e|switch\s+to|focus)\s+(?:the\s+)?()" +
                                  std::string(detail::kAppNameShape) + ")");
    const auto m = re.fullMatch(text);
    if (!m) return std::nullopt;
    const std::string verb = text::lower(m->str(1));
    const MacActionKind kind = (verb == "quit" || verb == "close") ? MacActionKind::QuitApp
                               : verb.starts_with("minimi")        ? MacActionKind::MinimizeApp
                                                                   : MacActionKind::OpenApp;
    return answer("Working on that app…", actionWithApp(kind, m->str(2)));
}

// The target of "open/launch/start [the] <target> [please]".
std::optional<std::string> openTarget(const std::string& text) {
    // The lazy target stops before a closing "please", which would otherwise become part of the
    // name: "open the Calculator please" gives "Calculator".
    static const auto re = phrase(R"((?:open|launch|start)\s+(?:the\s+)?(.+?)(?:\s+please)?)");
    const auto m = re.fullMatch(text);
    if (!m) return std::nullopt;
    return detail::dropPossessive(m->str(1));
}

// Names with a fixed meaning are settled here, before webAddress and openAnything see them. The
// action carries the built-in key, while the reply repeats the name as spoken.
std::optional<ParseResult> openKnown(const std::string& text, const Context&) {
    const auto target = openTarget(text);
    if (!target) return std::nullopt;
    const std::string lower = text::lower(*target);
    if (const auto key = lookup(APPS, lower)) {
        MacAction open;
        open.kind = MacActionKind::OpenApp;
        open.app = std::string(*key);
        return answer("Opening " + *target + "…", open);
    }
    if (lower == "google" || lower == "youtube" || lower == "wikipedia") {
        MacAction open;
        open.kind = MacActionKind::OpenUrl;
        // The lookup result is used without a check, so SITES must have a row for each of the
        // three words tested above.
        open.url = std::string(*lookup(SITES, lower));
        return answer("Opening " + *target + " in the browser…", open);
    }
    return std::nullopt;
}

std::optional<ParseResult> webAddress(const std::string& text, const Context&) {
    static const auto re = phrase(R"((?:open|visit|go\s+to)\s+(?:the\s+)?(?:website\s+)?(\S+))");
    static const auto scheme = phrase(R"(https?://)");
    const auto m = re.fullMatch(text);
    if (!m) return std::nullopt;
    const std::string word = m->str(1);
    if (!scheme.matchAtStart(word) && !hasHostNameForm(word)) return std::nullopt;
    const std::string url = withHttps(word);
    // The address is judged after withHttps has been applied, in the same form the action will
    // carry. A refused one ends the parse with a reply and no action; an accepted one is shown by
    // its host alone.
    const auto host = acceptedHost(url);
    if (!host) return answer(normalWebAddressReply());
    MacAction open;
    open.kind = MacActionKind::OpenUrl;
    open.url = url;
    return answer("Opening " + *host + " in the browser…", open);
}

// Catches what is left of the open, launch and start requests. It answers even when the target
// cannot be an app name, so a rule placed after it would not see such a request.
std::optional<ParseResult> openAnything(const std::string& text, const Context&) {
    const auto target = openTarget(text);
    if (!target) return std::nullopt;
    if (!detail::hasAppNameShape(*target)) {
        return answer("Tell me the name of an installed app or a website address.");
    }
    return answer("Looking for " + *target + " on your computer…", actionWithApp(MacActionKind::OpenApp, *target));
}

}  // namespace

std::optional<ParseResult> parse(std::string_view request, const std::optional<std::string>& contextApp) {
    // Stripped on both sides of the punctuation step: "Open Photos ?! " loses its outer blank,
    // then "?!", then the blank before them, leaving "Open Photos". The rules match the full text,
    // so a leftover mark would spoil a match or end up in a name.
    std::string text = text::strip(text::stripRight(text::strip(request), ".!?"));
    if (text.empty()) return std::nullopt;
    Context context;
    if (contextApp) {
        std::string trimmed = text::strip(*contextApp);
        if (!trimmed.empty()) context = std::move(trimmed);
    }

    if (auto result = actOnIt(text, context)) return result;
    if (auto result = macManager(text, context)) return result;

    // "search there for cats" becomes "search for cats", which searchInFrontBrowser understands
    // when a browser is in front. The closing word boundary leaves "search in italy" alone.
    static const auto searchThere = phrase(R"(^search\s+(?:there|in\s+it)(?:\s+for)?\b)");
    text = searchThere.substitute(text, "search for", 1);

    // Check a new rule against the ones after it: whatever it accepts is lost to them.
    // openAnything has to stay last because of its broad pattern.
    static constexpr Rule kRules[] = {
        workflow,
        folder,
        editingShortcut,
        minimizeWindow,
        browserCommand,
        facebook,
        searchInFrontBrowser,
        googleSearch,
        keysTypingOrPlaces,
        appControl,
        openKnown,
        webAddress,
        openAnything,
    };
    for (Rule rule : kRules) {
        if (auto result = rule(text, context)) return result;
    }
    return std::nullopt;
}

}  // namespace zivo::mac_actions
