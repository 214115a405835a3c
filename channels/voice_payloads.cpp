/*
 * Converts the voice channel's messages between encodable values and typed payloads. Each
 * fromValue() gets hold of a map and picks its fields through the channel value helpers; the
 * matching toMap() appends the same keys to a fresh map. Writers leave out optional members that
 * are unset, and the readers turn the missing keys back into nullopt, which keeps a round trip
 * equal. SetMemory and Live read a value that is no map as their defaults, while the other readers
 * answer nullopt, except that Utterance also takes a plain text.
 */
#include "channels/voice_payloads.h"

#include "channels/channel_values.h"

#include <cmath>

namespace zivo::channels::voice {

using engine::EncodableMap;
using engine::EncodableValue;
namespace values = channels::values;

namespace {

// Makes a missing field, a field that is no Boolean and an explicit false look alike. Fields where
// "not said" matters, such as `private`, are read with boolField directly.
bool isTrue(const EncodableMap& map, const char* name) {
    return values::boolField(map, name).value_or(false);
}

// Reads a time sent as any kind of number. A missing or non-numeric field gives nullopt, and so do
// NaN and infinity, for which llround has no meaningful result.
std::optional<std::int64_t> millisecondsOf(const EncodableMap& map, const char* name) {
    const auto number = values::numberField(map, name);
    if (!number || !std::isfinite(*number)) return std::nullopt;
    // Rounds to the nearest millisecond, halves away from zero: 1000.4 gives 1000 and 1000.5 gives
    // 1001.
    return std::llround(*number);
}

// Each toMap() starts with an empty map and passes a name at most once, so no key is written
// twice.
void put(EncodableMap& map, const char* name, EncodableValue value) {
    map.append(EncodableValue(QString::fromLatin1(name)), std::move(value));
}

}  // namespace

std::optional<Status> Status::fromValue(const EncodableValue& value) {
    if (!value.asMap()) return std::nullopt;
    const EncodableMap& map = *value.asMap();
    // A missing text reads as an empty one, and a number is accepted by its text form, so 5
    // arrives as "5".
    return Status{values::textField(map, key::kText), isTrue(map, key::kEnabled), isTrue(map, key::kSpeaking)};
}

// Writes all three keys every time, including an empty text and flags that are false.
EncodableMap Status::toMap() const {
    EncodableMap map;
    map.append(EncodableValue(QString::fromLatin1(key::kText)), EncodableValue(text));
    map.append(EncodableValue(QString::fromLatin1(key::kEnabled)), EncodableValue(enabled));
    map.append(EncodableValue(QString::fromLatin1(key::kSpeaking)), EncodableValue(speaking));
    return map;
}

std::optional<Utterance> Utterance::fromValue(const EncodableValue& value) {
    // Has to come before the map check, which would refuse a text. Only the text is known in this
    // form, so the other five members stay unset.
    if (const QString* text = value.asString()) return Utterance{*text, {}, {}, {}, {}, {}};
    if (!value.asMap()) return std::nullopt;
    const EncodableMap& map = *value.asMap();
    Utterance out;
    out.text = values::textField(map, key::kText);
    out.start = millisecondsOf(map, key::kStart);
    out.end = millisecondsOf(map, key::kEnd);
    out.onDevice = values::boolField(map, key::kOnDevice);
    out.confidence = values::numberField(map, key::kConfidence);
    // Stricter than `text` above: only a real text is taken, so an `app` of 7 reads as unset
    // instead of "7".
    out.app = values::optionalTextField(map, key::kApp);
    return out;
}

EncodableMap Utterance::toMap() const {
    EncodableMap map;
    // Hides the file's own put() inside this method and always writes to the local map.
    const auto put = [&map](const char* name, EncodableValue value) {
        map.append(EncodableValue(QString::fromLatin1(name)), std::move(value));
    };
    put(key::kText, EncodableValue(text));
    // The conditions here test whether a member is set, not its value, so a start of 0 is still
    // written, as is an `onDevice` of false below.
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

// Any map gives a Speak, even an empty one. A `text` that is missing or no text leaves that member
// unset, so callers must check it before speaking.
std::optional<Speak> Speak::fromValue(const EncodableValue& value) {
    if (!value.asMap()) return std::nullopt;
    const EncodableMap& map = *value.asMap();
    Speak out;
    out.text = values::optionalTextField(map, key::kText);
    out.voice = values::optionalTextField(map, key::kVoice);
    out.gender = values::optionalTextField(map, key::kGender);
    out.localOnly = isTrue(map, key::kLocalOnly);
    // Keeps three states: true, false and not given.
    out.isPrivate = values::boolField(map, key::kPrivate);
    return out;
}

EncodableMap Speak::toMap() const {
    EncodableMap map;
    if (text) put(map, key::kText, EncodableValue(*text));
    if (voice) put(map, key::kVoice, EncodableValue(*voice));
    if (isPrivate) put(map, key::kPrivate, EncodableValue(*isPrivate));
    if (gender) put(map, key::kGender, EncodableValue(*gender));
    // A plain flag, unlike the optionals above, so this tests its value. False is left out and
    // reads back as false through isTrue().
    if (localOnly) put(map, key::kLocalOnly, EncodableValue(true));
    return map;
}

std::optional<SetVoice> SetVoice::fromValue(const EncodableValue& value) {
    if (!value.asMap()) return std::nullopt;
    const EncodableMap& map = *value.asMap();
    // Looks at every value in the map, including those under keys not read below. With a voice of
    // "buddy_lily" and an endpoint of 8766 the whole choice is refused, so a voice is never taken
    // without the endpoint sent along with it. An empty map passes and gives a SetVoice with
    // nothing set.
    for (std::size_t i = 0; i < map.size(); ++i) {
        if (!map.valueAt(i).asString()) return std::nullopt;
    }
    return SetVoice{values::optionalTextField(map, key::kVoice), values::optionalTextField(map, key::kGender),
                    values::optionalTextField(map, key::kEndpoint)};
}

EncodableMap SetVoice::toMap() const {
    EncodableMap map;
    if (voice) put(map, key::kVoice, EncodableValue(*voice));
    if (gender) put(map, key::kGender, EncodableValue(*gender));
    if (endpoint) put(map, key::kEndpoint, EncodableValue(*endpoint));
    return map;
}

// A value that is no map is read as an empty one, so both it and a `state` of the wrong kind leave
// the state unset. The word itself is not compared with the known states here.
SetMemory SetMemory::fromValue(const EncodableValue& value) {
    return SetMemory{values::optionalTextField(values::mapOrEmpty(value), key::kState)};
}

EncodableMap SetMemory::toMap() const {
    EncodableMap map;
    if (state) put(map, key::kState, EncodableValue(*state));
    return map;
}

Live Live::fromValue(const EncodableValue& value) {
    const EncodableMap& map = values::mapOrEmpty(value);
    // Barge-in is on unless a real Boolean false says otherwise, which is why isTrue(), with its
    // fallback of false, would not do here.
    return Live{values::boolField(map, key::kBargeIn).value_or(true), values::boolField(map, key::kEchoCancellation)};
}

EncodableMap Live::toMap() const {
    EncodableMap map;
    // Written even when false: a missing key reads as true, so leaving it out would switch
    // barge-in back on at the other end.
    put(map, key::kBargeIn, EncodableValue(bargeIn));
    if (echoCancellation) put(map, key::kEchoCancellation, EncodableValue(*echoCancellation));
    return map;
}

std::optional<BuddySpeech> BuddySpeech::fromValue(const EncodableValue& value) {
    if (!value.asMap()) return std::nullopt;
    const EncodableMap& map = *value.asMap();
    BuddySpeech out;
    // A missing state becomes an empty text and does not fail the read, so callers must expect a
    // state that is neither "start" nor "end".
    out.state = values::textField(map, key::kState);
    out.text = values::optionalTextField(map, key::kText);
    // Copied as it came, whatever its kind; its contents are neither checked nor converted here.
    if (const EncodableValue* alignment = values::field(map, key::kAlignment)) out.alignment = *alignment;
    out.rate = values::numberField(map, key::kRate);
    return out;
}

// Only the state is always written. The other members go by whether they are set and not by the
// state, so an "end" carries a text if it was given one.
EncodableMap BuddySpeech::toMap() const {
    EncodableMap map;
    put(map, key::kState, EncodableValue(state));
    if (text) put(map, key::kText, EncodableValue(*text));
    if (alignment) put(map, key::kAlignment, *alignment);
    if (rate) put(map, key::kRate, EncodableValue(*rate));
    return map;
}

}  // namespace zivo::channels::voice
