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

}  // namespace zivo::channels::voice
