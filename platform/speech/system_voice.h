#pragma once

#include <QString>

#include <functional>
#include <optional>
#include <vector>

namespace zivo::platform {

// One installed voice as the system lists it.
struct SystemVoiceInfo {
    QString identifier;
    QString language;            // "en-GB"
    std::optional<bool> female;  // none: the voice gives no gender
    int quality = 1;             // 1 default, 2 enhanced, 3 premium
    bool operator==(const SystemVoiceInfo&) const = default;
};

struct SystemUtterance {
    QString text;
    // An installed voice's identifier; when empty, or when the system cannot
    // make it, the voice of `language`.
    QString voice;
    QString language = QStringLiteral("en-GB");
    double pitch = 1;   // a multiplier, 0.5 to 2
    double rate = 0.5;  // 0 to 1, 0.5 the normal pace
};

// The system's own text-to-speech for whole replies, in the system's order of
// voices. `finished` comes once on the event loop when the line has been
// said (also when it could not be); stop() ends it without `finished`.
class SystemVoice {
public:
    virtual ~SystemVoice() = default;
    virtual std::vector<SystemVoiceInfo> voices() = 0;
    virtual void speak(const SystemUtterance& utterance, std::function<void()> finished) = 0;
    virtual void stop() = 0;
};

}  // namespace zivo::platform
