/*
 * Turns the stored switches, the voice mode and the host's login item into the flat map of words a
 * turn carries.
 */
#include "app/assistant/assistant_settings.h"

namespace zivo::assistant {

Json assistantSettings(const SettingsInputs& in) {
    const auto onOff = [](bool on) { return Json(on ? "on" : "off"); };
    const bool controlMode = in.voiceOn && in.mode == u"control";
    // In control mode an unset preference counts as on. In wake mode hands-free follows voiceOn
    // alone, whatever is stored, and in another mode it is off.
    const bool handsFree = controlMode ? in.handsFreePreference.value_or(true) : (in.voiceOn && in.mode == u"wake");
    const auto enabled = in.loginItem.is_object() ? in.loginItem.find("enabled") : in.loginItem.end();
    // Just a boolean true counts, so a missing field, null or the text "true" gives "off".
    const bool launchAtLogin = enabled != in.loginItem.end() && *enabled == Json(true);
    Json out = Json::object();
    out["speak_replies"] = onOff(in.speakReplies);
    out["voice"] = in.voiceGender == u"male" ? "male" : "female";
    out["voice_wave"] = onOff(in.showVoiceHud);
    out["hands_free"] = onOff(handsFree);
    out["launch_at_login"] = onOff(launchAtLogin);
    out["private_speech"] = onOff(in.allowPrivateSpeech);
    return out;
}

}  // namespace zivo::assistant
