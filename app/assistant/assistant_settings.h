#pragma once

#include "app/base/json_value.h"

#include <QString>

#include <optional>

namespace zivo::assistant {

// What the settings map of a turn is made from.
struct SettingsInputs {
    bool speakReplies = true;
    QString voiceGender = QStringLiteral("female");  // of the buddy's cloud voice
    bool showVoiceHud = true;
    bool voiceOn = false;
    QString mode = QStringLiteral("wake");
    std::optional<bool> handsFreePreference;  // the stored `hands_free_enabled`
    Json loginItem = Json::object();
    bool allowPrivateSpeech = false;
};

// The settings map sent with each turn, "on" or "off" per switch (and the
// voice's gender), in the backend's key order.
Json assistantSettings(const SettingsInputs& in);

}  // namespace zivo::assistant
