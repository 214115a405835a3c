#pragma once

#include "channels/voice_channel.h"
#include "engine/encodable_value.h"

#include <QString>

#include <cstdint>
#include <optional>

// The host's events on `zivo/voice` that carry a map, as values of their own
// with their conversion to and from the channel's map. An event whose value
// is not of its kind at all reads as none: its handling ends before anything
// changes. Fields of the wrong kind read as missing.
namespace zivo::channels::voice {

// status: what the host's voice loop is doing.
struct Status {
    QString text;
    bool enabled = false;
    bool speaking = false;  // a reply is playing

    static std::optional<Status> fromValue(const engine::EncodableValue& value);
    engine::EncodableMap toMap() const;
    bool operator==(const Status&) const = default;
};

// utterance: one final utterance, a map or its plain text.
struct Utterance {
    QString text;
    // Wall-clock milliseconds since 1970.
    std::optional<std::int64_t> start;
    std::optional<std::int64_t> end;
    std::optional<bool> onDevice;
    std::optional<double> confidence;
    std::optional<QString> app;

    static std::optional<Utterance> fromValue(const engine::EncodableValue& value);
    engine::EncodableMap toMap() const;
    bool operator==(const Utterance&) const = default;
};

// bargeIn: the user spoke over a reply; `stopOnly` when they only stopped it.
struct BargeIn {
    QString text;
    bool stopOnly = false;

    static std::optional<BargeIn> fromValue(const engine::EncodableValue& value);
    engine::EncodableMap toMap() const;
    bool operator==(const BargeIn&) const = default;
};

// speak as a map: a reply to say. Fields of the wrong kind read as missing.
struct Speak {
    std::optional<QString> text;
    std::optional<QString> voice;
    std::optional<QString> gender;
    bool localOnly = false;
    std::optional<bool> isPrivate;

    // None unless the value is a map; any other value is a plain text request.
    static std::optional<Speak> fromValue(const engine::EncodableValue& value);
    engine::EncodableMap toMap() const;
    bool operator==(const Speak&) const = default;
};

// setVoice: the reply voice. A map with any value that is not a text reads as none.
struct SetVoice {
    std::optional<QString> voice;
    std::optional<QString> gender;
    std::optional<QString> endpoint;

    static std::optional<SetVoice> fromValue(const engine::EncodableValue& value);
    engine::EncodableMap toMap() const;
    bool operator==(const SetVoice&) const = default;
};

// setMemory: the memory switch as the app names it; none when missing or not a text.
struct SetMemory {
    std::optional<QString> state;

    static SetMemory fromValue(const engine::EncodableValue& value);
    engine::EncodableMap toMap() const;
    bool operator==(const SetMemory&) const = default;
};

// setLive: whether the user may interrupt replies (true unless a Bool says
// otherwise); its answer adds whether echo cancellation runs.
struct Live {
    bool bargeIn = true;
    std::optional<bool> echoCancellation;

    static Live fromValue(const engine::EncodableValue& value);
    engine::EncodableMap toMap() const;
    bool operator==(const Live&) const = default;
};

// buddySpeech: "start" with the text being spoken (its character timings and
// rate when known), or "end".
struct BuddySpeech {
    QString state;
    std::optional<QString> text;
    std::optional<engine::EncodableValue> alignment;
    std::optional<double> rate;

    static std::optional<BuddySpeech> fromValue(const engine::EncodableValue& value);
    engine::EncodableMap toMap() const;
    bool operator==(const BuddySpeech&) const = default;
};

}  // namespace zivo::channels::voice
