/*
 * Turns the backend's voice list into records and settles which cloud voice, gender and name go
 * with a set of buddy settings. The settings side starts from cloudVoiceFor, whose id is then
 * looked up in the built-in list, without asking the backend. Parsing is lenient: a malformed
 * entry or field is left out and the rest of the list stays.
 */
#include "app/voice/cloud_voice.h"

#include "app/voice/voice_suggestions.h"

namespace zivo::voice {

namespace {

std::optional<QString> textOrNone(const Json& map, const char* key) {
    const auto it = map.find(key);
    if (it == map.end() || !it->is_string()) return std::nullopt;
    // A number counts as missing here, unlike in textForm: an age of 3 gives no age, not "3".
    return json::toQString(*it);
}

// A value in its text form; empty when missing or not a scalar.
QString textForm(const Json& map, const char* key) {
    const auto it = map.find(key);
    if (it == map.end() || it->is_null() || it->is_structured()) return {};
    // dump() would put quotes round a string, so text is taken as it is; a number 7 becomes "7".
    return it->is_string() ? json::toQString(*it) : QString::fromStdString(it->dump());
}

}  // namespace

TtsVoice CloudVoice::asTtsVoice() const {
    TtsVoice voice;
    voice.name = name;
    voice.locale = accent == u"British" ? QStringLiteral("en-GB") : QStringLiteral("en");
    voice.gender = gender;
    voice.identifier = id;
    voice.detail = accent + QStringLiteral(" · ") + description;
    voice.cloud = true;
    return voice;
}

const QList<CloudVoice>& builtInCloudVoices() {
    static const QList<CloudVoice> voices = {
        {"buddy_george", "George", "British", "Warm, captivating storyteller", QStringLiteral("male"),
         QStringLiteral("middle_aged")},
        {"buddy_daniel", "Daniel", "British", "Steady broadcaster", QStringLiteral("male"),
         QStringLiteral("middle_aged")},
        {"buddy_lily", "Lily", "British", "Velvety actress", QStringLiteral("female"), QStringLiteral("middle_aged")},
        {"buddy_alice", "Alice", "British", "Clear, engaging educator", QStringLiteral("female"),
         QStringLiteral("middle_aged")},
        {"buddy_charlie", "Charlie", "Australian", "Young, energetic (not British)", QStringLiteral("male"),
         QStringLiteral("young")},
    };
    return voices;
}

QList<CloudVoice> cloudVoicesFromAnswer(const Json& answer) {
    QList<CloudVoice> voices;
    if (!answer.is_object()) return voices;
    const auto list = answer.find("voices");
    if (list == answer.end() || !list->is_array()) return voices;
    for (const Json& entry : *list) {
        // On a const Json, operator[] needs the key to exist, so contains() has to come first.
        if (!entry.is_object() || !entry.contains("id") || !entry["id"].is_string()) continue;
        voices.append({json::toQString(entry["id"]), textForm(entry, "name"), textForm(entry, "accent"),
                       textForm(entry, "description"), textOrNone(entry, "gender"), textOrNone(entry, "age")});
    }
    if (const auto byDefault = textOrNone(answer, "default")) {
        const auto it =
            std::find_if(voices.begin(), voices.end(), [&](const CloudVoice& voice) { return voice.id == *byDefault; });
        // Moves the default to the front and keeps the order of the others: A B C with default C
        // becomes C A B. An unknown default changes nothing.
        if (it != voices.end()) std::rotate(voices.begin(), it, it + 1);
    }
    return voices;
}

QString cloudVoiceFor(const BuddySettings& settings) {
    const auto& id = settings.voiceId();
    // Only the prefix is checked, so an id that the built-in list does not know still goes to the
    // host.
    if (id && id->startsWith(u"buddy_")) return *id;
    return suggestedCloudVoiceId(settings.character());
}

std::optional<QString> cloudVoiceGender(const QString& id, const QList<CloudVoice>& voices) {
    for (const QList<CloudVoice>* list : {&voices, &builtInCloudVoices()}) {
        for (const CloudVoice& voice : *list) {
            // An entry without a gender does not end the search; the built-in list may still give
            // one.
            if (voice.id == id && voice.gender) return voice.gender;
        }
    }
    return std::nullopt;
}

SharedVoice sharedVoice(const BuddySettings& settings) {
    const QString id = cloudVoiceFor(settings);
    return {cloudVoiceGender(id, {}).value_or(characterGender(settings.character())), id};
}

QString sharedVoiceName(const BuddySettings& settings) {
    const QString id = cloudVoiceFor(settings);
    for (const CloudVoice& voice : builtInCloudVoices()) {
        if (voice.id == id) return voice.name;
    }
    return QStringLiteral("your buddy’s voice");
}

}  // namespace zivo::voice
