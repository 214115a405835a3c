/*
 * Matches a whole lower-case request against a row of rules and answers with a reply and one
 * action record. parseMacManager tries the rules in turn; each returns either a complete result or
 * nothing, which hands the text to the next. Patterns are compiled once, on first use, and kept in
 * statics. They are written with single blanks, and some captured words go straight into the
 * record, so the caller must lower-case the text and collapse its blanks first.
 */
#include "backend/mac_actions/mac_manager.h"

#include <algorithm>
#include <array>
#include <string>

#include "backend/mac_actions/phrase_parts.h"
#include "backend/text/regex.h"

namespace zivo::mac_actions {
namespace {

using detail::answer;
using detail::phrase;

struct StatusQuestion {
    MacActionKind kind;
    const char* pattern;
    const char* reply;
};

// Adjacent literals join into one pattern, so a continuation line starts with "|" to open a new
// alternative; without it the phrase would fuse with the one above.
const std::array<StatusQuestion, 5> kStatusQuestions{{
    {MacActionKind::RunningApps,
     R"((?:what|which) apps (?:are )?(?:running|open)(?: right now)?)"
     R"(|(?:list|show) (?:(?:the|my) )?(?:running|open) apps)"
     R"(|running apps)",
     "Checking your apps…"},
    {MacActionKind::Battery,
     R"((?:(?:what's|what is) )?(?:(?:my|the) )?battery(?: (?:level|status|percentage|life))?)"
     R"(|how much battery(?: (?:do i have|is left))?(?: left)?)"
     R"(|check (?:(?:my|the) )?battery)",
     "Checking the battery…"},
    {MacActionKind::Storage,
     R"(how much (?:storage|space|disk space|free space)(?: (?:do i have|is left|is free))?(?: left)?)"
     R"(|(?:check )?(?:my )?(?:storage|disk space|free space)(?: left)?)"
     R"(|how full is my (?:disk|mac|computer))",
     "Checking storage…"},
    {MacActionKind::Network,
     R"((?:wifi|wi-fi|network|internet)(?: status)?)"
     R"(|am i (?:connected|online)(?: to the (?:wifi|internet))?)"
     R"(|what wifi am i on)"
     R"(|(?:check|show) (?:my )?(?:wifi|network|internet))",
     "Checking the network…"},
    {MacActionKind::MacStatus,
     R"((?:mac|system|computer) status)"
     R"(|(?:how's|how is) my (?:mac|computer)(?: doing)?)"
     R"(|check (?:my )?(?:mac|computer))"
     R"(|status report)",
     "Checking your computer…"},
}};

MacAction volume(std::string action) {
    MacAction a;
    a.kind = MacActionKind::Volume;
    a.action = std::move(action);
    return a;
}

std::optional<ParseResult> statusQuestion(std::string_view text) {
    // Pattern i is compiled from entry i of kStatusQuestions; the loop below relies on that shared
    // index to find the kind and reply.
    static const std::vector<text::Regex> patterns = [] {
        std::vector<text::Regex> out;
        for (const auto& q : kStatusQuestions) out.push_back(phrase(q.pattern));
        return out;
    }();
    for (std::size_t i = 0; i < kStatusQuestions.size(); ++i) {
        if (patterns[i].fullMatch(text)) {
            MacAction action;
            action.kind = kStatusQuestions[i].kind;
            return answer(kStatusQuestions[i].reply, action);
        }
    }
    return std::nullopt;
}

std::optional<ParseResult> volumeLevel(std::string_view text) {
    static const auto re =
        phrase(R"((?:set (?:the )?volume (?:to )?|(?:turn )?(?:the )?volume (?:to )?)([0-9]{1,3}) ?(?:%|percent)?)");
    const auto m = re.fullMatch(text);
    if (!m) return std::nullopt;
    MacAction action = volume("set");
    // The pattern allows one to three digits, so stoi cannot overflow and the value lies in 0 to
    // 999; "set volume to 250" is capped to level 100.
    action.level = std::min(std::stoi(m->str(1)), 100);
    return answer("Setting the volume…", action);
}

std::optional<ParseResult> volumeChange(std::string_view text) {
    static const auto re = phrase(
        R"(turn (?:the )?volume (up|down)|volume (up|down)|turn (up|down) the volume|(louder)|(quieter|softer))");
    const auto m = re.fullMatch(text);
    if (!m) return std::nullopt;
    // Groups 1 to 3 belong to different alternatives, so at most one holds a word and joining them
    // yields it: "turn up the volume" fills group 3 and gives "up". "louder" leaves all three
    // empty and is handled by group 4.
    std::string direction = m->str(1) + m->str(2) + m->str(3);
    if (m->matched(4)) direction = "up";
    if (m->matched(5)) direction = "down";
    return answer("Changing the volume…", volume(direction));
}

std::optional<ParseResult> mute(std::string_view text) {
    static const auto re = phrase(R"((mute|unmute)(?: (?:the )?(?:volume|sound|mac|computer|audio))?)");
    const auto m = re.fullMatch(text);
    if (!m) return std::nullopt;
    // The spoken word is itself the action name. The pattern ignores case, so "Mute" would match
    // too and be stored with its capital.
    return answer("Changing the sound…", volume(m->str(1)));
}

// A bare "volume" asks for the level. With a number or direction after it the whole-text match
// fails, and volumeLevel or volumeChange answers instead.
std::optional<ParseResult> volumeQuestion(std::string_view text) {
    static const auto re =
        phrase(R"(what's the volume|what is the volume|volume|current volume|volume level|current volume level)");
    if (!re.fullMatch(text)) return std::nullopt;
    return answer("Checking the volume…", volume("get"));
}

std::optional<ParseResult> brightness(std::string_view text) {
    static const auto re = phrase(R"(turn (?:the )?brightness (up|down))"
                                  R"(|brightness (up|down))"
                                  R"(|turn (up|down) (?:the )?brightness)"
                                  R"(|make (?:the )?screen (?:(brighter)|dimmer|darker))"
                                  R"(|(?:(increase|raise)|decrease|lower|reduce) (?:the )?brightness)");
    const auto m = re.fullMatch(text);
    if (!m) return std::nullopt;
    std::string direction = m->str(1) + m->str(2) + m->str(3);
    // Words for less light are not captured, so "down" is what remains: "make the screen dimmer"
    // sets no group and gives "down", while "raise the brightness" sets group 5 and gives "up". A
    // new word for brighter must be captured in group 4 or 5.
    if (direction.empty()) direction = (m->matched(4) || m->matched(5)) ? "up" : "down";
    MacAction action;
    action.kind = MacActionKind::Brightness;
    action.direction = direction;
    return answer("Changing brightness…", action);
}

std::optional<ParseResult> doNotDisturb(std::string_view text) {
    static constexpr const char* kName = "(?:do not disturb|dnd|focus mode|focus)";
    // The third alternative leaves out plain "focus", so "focus on" does not match, while "turn
    // focus on" does.
    static const auto re =
        phrase(std::string("(?:turn|switch) (on|off) ") + kName + "|(?:turn|switch) " + kName + " (on|off)" +
               "|(?:do not disturb|dnd|focus mode) (on|off)" + "|(enable|disable) " + kName);
    const auto m = re.fullMatch(text);
    if (!m) return std::nullopt;
    const std::string word = m->str(1) + m->str(2) + m->str(3) + m->str(4);
    MacAction action;
    action.kind = MacActionKind::Focus;
    // One of the four groups holds the word: "turn on dnd" gives true, "disable dnd" gives false.
    action.on = word == "on" || word == "enable";
    return answer("Changing Do Not Disturb…", action);
}

std::optional<ParseResult> hide(std::string_view text) {
    static const auto re = phrase(std::string("hide (?:the )?(") + std::string(detail::kAppNameShape) + ")");
    const auto m = re.fullMatch(text);
    if (!m) return std::nullopt;
    // These name the assistant's own wave or the app itself, which other
    // rules handle.
    static const std::array<std::string_view, 6> kNotApps{"app", "this app", "it", "wave", "voice wave", "waveform"};
    const std::string name = m->str(1);
    // The optional "the " is consumed before the group, so "hide the wave" is compared as "wave".
    if (std::find(kNotApps.begin(), kNotApps.end(), name) != kNotApps.end()) return std::nullopt;
    return answer("Hiding that app…", detail::actionWithApp(MacActionKind::HideApp, name));
}

}  // namespace

std::optional<ParseResult> parseMacManager(std::string_view lowerText) {
    // The braced list holds a single function pointer type, so a new rule needs the same
    // signature.
    for (auto rule :
         {statusQuestion, volumeLevel, volumeChange, mute, volumeQuestion, brightness, doNotDisturb, hide}) {
        if (auto result = rule(lowerText)) return result;
    }
    return std::nullopt;
}

}  // namespace zivo::mac_actions
