/*
 * Turns one spoken sentence about the assistant's own settings into the JSON answer that carries
 * the change. parseSetting tries its phrase families in a fixed order: helpers, opening the
 * settings, choosing a voice, switching a setting on or off, then the show/hide and mute/unmute
 * wordings. The on/off families end in switchAnswer, which decides whether the change travels as a
 * preference, as an app action or as a spoken refusal. Nothing is stored here; the caller acts on
 * the returned fields.
 */
#include "backend/assistant/setting_phrases.h"

#include <array>

#include "backend/assistant/phrases.h"
#include "backend/text/case_mapping.h"
#include "backend/text/regex.h"
#include "backend/text/string_ops.h"

namespace zivo::assistant {
namespace {

// The words are pasted into three larger patterns, so their groups must stay non-capturing:
// parseSetting reads group 1 as the on/off word, and in the "turn the X on" form a capturing group
// here would come before it.
struct SettingWords {
    const char* name;
    const char* words;
};

// In order: the first whose words fit wins.
constexpr std::array<SettingWords, 6> kSettingWords{{
    {"speak_replies", R"((?:(?:spoken|speak|speaking|voice)\s+)?repl(?:y|ies))"},
    {"voice_wave", R"((?:(?:(?:top-screen|top\s+screen|voice)\s+)?wave(?:form)?|voice\s+panel))"},
    {"hands_free", R"((?:(?:hands\s+free|hands-free|handsfree)(?:\s+(?:mode|listening))?|wake\s+word))"},
    {"launch_at_login", R"((?:start|launch|open)(?:ing)?\s+(?:zivo\s+)?(?:at|on)\s+login)"},
    {"private_speech", R"((?:private\s+speech|private\s+notes?\s+voice|elevenlabs\s+for\s+private\s+notes))"},
    {"ai", R"((?:ai\s+helpers|smart\s+helpers|ai\s+and\s+smart\s+helpers|ai|agents|openai|chatgpt))"},
}};

struct SwitchPatterns {
    text::Regex onFirst;  // turn on the X
    text::Regex onLast;   // turn the X on
    text::Regex enable;   // enable the X
    explicit SwitchPatterns(const std::string& w)
        : onFirst(R"(^(?:turn|switch)\s+(on|off)\s+(?:(?:the|my)\s+)?)" + w + "$", text::Regex::Phrase),
          onLast(R"(^(?:turn|switch)\s+(?:(?:the|my)\s+)?)" + w + R"(\s+(on|off)$)", text::Regex::Phrase),
          enable(R"(^(enable|disable)\s+(?:(?:the|my)\s+)?)" + w + "$", text::Regex::Phrase) {}
};

// Entry i belongs to kSettingWords[i], because parseSetting uses one index for both. A new setting
// needs a row there, a constructor here and both array sizes raised. The patterns are compiled
// once, on the first call.
const std::array<SwitchPatterns, 6>& switchPatterns() {
    static const std::array<SwitchPatterns, 6> all{
        SwitchPatterns(kSettingWords[0].words), SwitchPatterns(kSettingWords[1].words),
        SwitchPatterns(kSettingWords[2].words), SwitchPatterns(kSettingWords[3].words),
        SwitchPatterns(kSettingWords[4].words), SwitchPatterns(kSettingWords[5].words)};
    return all;
}

// The AI switch goes out as a stored preference, the other settings as an app action with "on" or
// "off" as text.
Json switchAnswer(const std::string& name, bool on) {
    if (name == "ai")
        return Json{{"reply", on ? "AI helpers are on." : "AI helpers are off."},
                    {"set_preference", {{"ai_enabled", on}}}};
    // Refused by voice in the "on" direction alone: "turn off private speech" falls through to the
    // app action below, while "turn on private speech" gets a sentence and no action.
    if (name == "private_speech" && on)
        return reply("For your privacy, turn that on yourself in Zivo’s voice settings.");
    return Json{{"reply", "Updating that setting…"},
                {"app_action", {{"kind", "setting"}, {"name", name}, {"value", on ? "on" : "off"}}}};
}

}  // namespace

std::optional<Json> parseSetting(std::string_view lowerText) {
    static const text::Regex openSettings(
        R"(^(?:open|show)\s+(?:(?:the|my)\s+)?(?:zivo\s+voice|zivo|voice)\s+(?:settings|preferences)$)",
        text::Regex::Phrase);
    static const text::Regex voice(
        R"(^(?:use|switch\s+to|change\s+to|change\s+(?:(?:the|your)\s+)?voice\s+to|talk\s+with|speak\s+with|speak\s+as)\s+(?:(?:the|a)\s+)?(jessica|eric|female|male|woman|man)(?:['’]s)?(?:\s+voice)?$)",
        text::Regex::Phrase);
    static const text::Regex wave(R"(^(show|hide)\s+(?:the\s+)?(?:voice\s+)?wave(?:form)?$)", text::Regex::Phrase);
    static const text::Regex mute(R"(^(mute|unmute)\s+(?:(?:spoken|your)\s+)?repl(?:y|ies)$)", text::Regex::Phrase);

    // Runs of spaces are collapsed first, so "turn  on   ai" is matched as "turn on ai".
    const std::string text = text::collapseSpaces(lowerText);
    if (isHelperRequest(text)) return Json{{"reply", "Here are my helpers."}, {"action", "helpers"}};
    if (openSettings.fullMatch(text))
        return Json{{"reply", "Opening voice settings…"}, {"app_action", {{"kind", "open_settings"}}}};
    if (auto m = voice.fullMatch(text)) {
        const std::string who = text::lower(m->str(1));
        // The pattern admits six names; the three not listed here (jessica, female, woman) fall to
        // "female".
        const bool male = who == "eric" || who == "male" || who == "man";
        return Json{{"reply", "Changing my voice…"},
                    {"app_action", {{"kind", "setting"}, {"name", "voice"}, {"value", male ? "male" : "female"}}}};
    }
    for (std::size_t i = 0; i < kSettingWords.size(); ++i) {
        const auto& p = switchPatterns()[i];
        // Three word orders are tried for one setting before moving to the next. "turn the voice
        // wave on" fails onFirst, fits onLast at index 1 and gives voice_wave with "on".
        std::optional<text::Match> m = p.onFirst.fullMatch(text);
        if (!m) m = p.onLast.fullMatch(text);
        if (!m) m = p.enable.fullMatch(text);
        if (!m) continue;
        const std::string word = text::lower(m->str(1));
        return switchAnswer(kSettingWords[i].name, word == "on" || word == "enable");
    }
    // These wordings hold no on/off word, so the verb is mapped: "show" means on and "hide" off.
    // In the next line "unmute" means spoken replies on.
    if (auto m = wave.fullMatch(text)) return switchAnswer("voice_wave", text::lower(m->str(1)) == "show");
    if (auto m = mute.fullMatch(text)) return switchAnswer("speak_replies", text::lower(m->str(1)) == "unmute");
    return std::nullopt;
}

}  // namespace zivo::assistant
