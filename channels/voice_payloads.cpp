#include "channels/voice_payloads.h"

#include "channels/channel_values.h"

#include <cmath>

namespace zivo::channels::voice {

using engine::EncodableMap;
using engine::EncodableValue;
namespace values = channels::values;

namespace {

bool isTrue(const EncodableMap& map, const char* name) {
    return values::boolField(map, name).value_or(false);
}

std::optional<std::int64_t> millisecondsOf(const EncodableMap& map, const char* name) {
    const auto number = values::numberField(map, name);
    if (!number || !std::isfinite(*number)) return std::nullopt;
    return std::llround(*number);
}

}  // namespace

std::optional<Status> Status::fromValue(const EncodableValue& value) {
    if (!value.asMap()) return std::nullopt;
    const EncodableMap& map = *value.asMap();
    return Status{values::textField(map, key::kText), isTrue(map, key::kEnabled), isTrue(map, key::kSpeaking)};
}

EncodableMap Status::toMap() const {
    EncodableMap map;
    map.append(EncodableValue(QString::fromLatin1(key::kText)), EncodableValue(text));
    map.append(EncodableValue(QString::fromLatin1(key::kEnabled)), EncodableValue(enabled));
    map.append(EncodableValue(QString::fromLatin1(key::kSpeaking)), EncodableValue(speaking));
    return map;
}

std::optional<Utterance> Utterance::fromValue(const EncodableValue& value) {
    if (const QString* text = value.asString()) return Utterance{*text, {}, {}, {}, {}, {}};
    if (!value.asMap()) return std::nullopt;
    const EncodableMap& map = *value.asMap();
    Utterance out;
    out.text = values::textField(map, key::kText);
    out.start = millisecondsOf(map, key::kStart);
    out.end = millisecondsOf(map, key::kEnd);
    out.onDevice = values::boolField(map, key::kOnDevice);
    out.confidence = values::numberField(map, key::kConfidence);
    out.app = values::optionalTextField(map, key::kApp);
    return out;
}

EncodableMap Utterance::toMap() const {
    EncodableMap map;
    const auto put = [&map](const char* name, EncodableValue value) {
        map.append(EncodableValue(QString::fromLatin1(name)), std::move(value));
    };
    put(key::kText, EncodableValue(text));
    if (start) put(key::kStart, values::integerValue(*start));
    if (end) put(key::kEnd, values::integerValue(*end));
    if (onDevice) put(key::kOnDevice, EncodableValue(*onDevice));
    if (confidence) put(key::kConfidence, EncodableValue(*confidence));
    if (app) put(key::kApp, EncodableValue(*app));
    return map;
}

std::optional<BargeIn> BargeIn::fromValue(const EncodableValue& value) {
    if (!value.asMap()) return std::nullopt;
    const EncodableMap& map = *value.asMap();
    return BargeIn{values::textField(map, key::kText), isTrue(map, key::kStopOnly)};
}

EncodableMap BargeIn::toMap() const {
    EncodableMap map;
    map.append(EncodableValue(QString::fromLatin1(key::kText)), EncodableValue(text));
    map.append(EncodableValue(QString::fromLatin1(key::kStopOnly)), EncodableValue(stopOnly));
    return map;
}

}  // namespace zivo::channels::voice
