#include "setting_phrases.h"

#include <array>

#include "phrases.h"
#include "text_tools.h"

namespace zivo::assistant {
namespace {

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
    Pattern on_first;   // turn on the X
    Pattern on_last;    // turn the X on
    Pattern enable;     // enable the X
    explicit SwitchPatterns(const std::string& w)
        : on_first(R"(^(?:turn|switch)\s+(on|off)\s+(?:(?:the|my)\s+)?)" + w + "$"),
          on_last(R"(^(?:turn|switch)\s+(?:(?:the|my)\s+)?)" + w + R"(\s+(on|off)$)"),
          enable(R"(^(enable|disable)\s+(?:(?:the|my)\s+)?)" + w + "$") {}
};

const std::array<SwitchPatterns, 6>& switch_patterns() {
    static const std::array<SwitchPatterns, 6> all{
        SwitchPatterns(kSettingWords[0].words), SwitchPatterns(kSettingWords[1].words),
        SwitchPatterns(kSettingWords[2].words), SwitchPatterns(kSettingWords[3].words),
        SwitchPatterns(kSettingWords[4].words), SwitchPatterns(kSettingWords[5].words)};
    return all;
}

Json switch_answer(const std::string& name, bool on) {
    if (name == "ai")
        return Json{{"reply", on ? "AI helpers are on." : "AI helpers are off."},
                    {"set_preference", {{"ai_enabled", on}}}};
    if (name == "private_speech" && on)
        return reply("For your privacy, turn that on yourself in Zivo’s voice settings.");
    return Json{{"reply", "Updating that setting…"},
                {"app_action", {{"kind", "setting"}, {"name", name}, {"value", on ? "on" : "off"}}}};
}

}  // namespace

std::optional<Json> parse_setting(std::string_view lower_text) {
    static const Pattern open_settings(
        R"(^(?:open|show)\s+(?:(?:the|my)\s+)?(?:zivo\s+voice|zivo|voice)\s+(?:settings|preferences)$)");
    static const Pattern voice(
        R"(^(?:use|switch\s+to|change\s+to|change\s+(?:(?:the|your)\s+)?voice\s+to|talk\s+with|speak\s+with|speak\s+as)\s+(?:(?:the|a)\s+)?(jessica|eric|female|male|woman|man)(?:['’]s)?(?:\s+voice)?$)");
    static const Pattern wave(R"(^(show|hide)\s+(?:the\s+)?(?:voice\s+)?wave(?:form)?$)");
    static const Pattern mute(R"(^(mute|unmute)\s+(?:(?:spoken|your)\s+)?repl(?:y|ies)$)");

    const std::string text = single_blanks(lower_text);
    if (is_helper_request(text)) return Json{{"reply", "Here are my helpers."}, {"action", "helpers"}};
    if (open_settings.full(text))
        return Json{{"reply", "Opening voice settings…"}, {"app_action", {{"kind", "open_settings"}}}};
    if (auto m = voice.full(text)) {
        const std::string who = lower(m->group(1));
        const bool male = who == "eric" || who == "male" || who == "man";
        return Json{{"reply", "Changing my voice…"},
                    {"app_action", {{"kind", "setting"}, {"name", "voice"}, {"value", male ? "male" : "female"}}}};
    }
    for (std::size_t i = 0; i < kSettingWords.size(); ++i) {
        const auto& p = switch_patterns()[i];
        std::optional<Found> m = p.on_first.full(text);
        if (!m) m = p.on_last.full(text);
        if (!m) m = p.enable.full(text);
        if (!m) continue;
        const std::string word = lower(m->group(1));
        return switch_answer(kSettingWords[i].name, word == "on" || word == "enable");
    }
    if (auto m = wave.full(text)) return switch_answer("voice_wave", lower(m->group(1)) == "show");
    if (auto m = mute.full(text)) return switch_answer("speak_replies", lower(m->group(1)) == "unmute");
    return std::nullopt;
}

}  // namespace zivo::assistant
