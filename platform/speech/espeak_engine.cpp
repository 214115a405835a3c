/*
 * Puts the espeak-ng library's global state behind one object and one mutex. synthesize() chooses
 * the voice, sets the parameters and points `current` at a local collector; espeak-ng then calls
 * collect() with pieces of audio and word events, which are gathered into the returned Synthesis.
 * voices() and variants() take the same lock and copy what they list before releasing it.
 */
#include "platform/speech/espeak_engine.h"

#include <espeak-ng/speak_lib.h>

#include <QByteArray>

#include <algorithm>

#include <stdexcept>

namespace zivo::platform {

namespace {

// The synthesis being collected; set only while the engine's lock is held.
struct Collector {
    // Borrowed: points at the result local to synthesize().
    Synthesis* out = nullptr;
    std::vector<int> utf16OfCodePoint;  // code point index -> UTF-16 offset
};
// How the callback finds its collector. It is a plain pointer, so the engine's lock is what keeps
// two threads from sharing it.
Collector* current = nullptr;

// Called by espeak-ng, possibly many times for one text, so samples are appended. Returning 1
// tells it to stop, 0 to go on; the samples may be null when only events are delivered.
int collect(short* samples, int count, espeak_EVENT* events) {
    if (!current) return 1;
    if (samples && count > 0) current->out->samples.insert(current->out->samples.end(), samples, samples + count);
    for (espeak_EVENT* event = events; event && event->type != espeakEVENT_LIST_TERMINATED; ++event) {
        if (event->type != espeakEVENT_WORD) continue;
        // espeak-ng counts code points from 1.
        const auto& map = current->utf16OfCodePoint;
        // For "😀 hi" the map is {0, 2, 3, 4, 5}. The word "hi" comes as position 3, length 2, so
        // first is 2 and last is 4, giving start 3 and length 2 in UTF-16. The clamp keeps odd
        // positions inside the map.
        const int first = std::clamp(event->text_position - 1, 0, int(map.size()) - 1);
        const int last = std::clamp(event->text_position - 1 + event->length, 0, int(map.size()) - 1);
        current->out->words.push_back(
            {map[size_t(first)], map[size_t(last)] - map[size_t(first)], event->audio_position});
    }
    return 0;
}

// One entry for each code point plus one for the end of the text. The end entry lets the last
// word's length be computed, and keeps the map non-empty for an empty text, which the clamps in
// collect() rely on.
std::vector<int> utf16Offsets(const QString& text) {
    std::vector<int> offsets;
    for (int i = 0; i < text.size(); ++i) {
        offsets.push_back(i);
        // A surrogate pair is one code point, so its second half gets no entry.
        if (text[i].isHighSurrogate() && i + 1 < text.size()) ++i;
    }
    offsets.push_back(int(text.size()));
    return offsets;
}

QString genderName(unsigned char gender) {
    if (gender == 1) return QStringLiteral("male");
    if (gender == 2) return QStringLiteral("female");
    return {};
}

}  // namespace

// Initialisation of the static is thread-safe, and if the constructor throws, the next call tries
// again.
EspeakEngine& EspeakEngine::shared() {
    static EspeakEngine engine;
    return engine;
}

EspeakEngine::EspeakEngine() {
    sampleRate_ = espeak_Initialize(AUDIO_OUTPUT_SYNCHRONOUS, 0, nullptr, 0);
    if (sampleRate_ <= 0) throw std::runtime_error("espeak-ng could not start (is espeak-ng-data installed?)");
    espeak_SetSynthCallback(&collect);
}

std::vector<EspeakVoice> EspeakEngine::voices() {
    std::lock_guard guard(lock_);
    std::vector<EspeakVoice> out;
    // The list ends with a null pointer and belongs to espeak-ng, hence the copies into QString.
    const espeak_VOICE** list = espeak_ListVoices(nullptr);
    for (; list && *list; ++list) {
        const espeak_VOICE* voice = *list;
        // `languages` is a priority byte, then the language text.
        const QString language = voice->languages ? QString::fromUtf8(voice->languages + 1) : QString();
        const QString gender = genderName(voice->gender);
        out.push_back({QString::fromUtf8(voice->name), language, QString::fromUtf8(voice->identifier),
                       gender.isEmpty() ? std::nullopt : std::optional(gender)});
    }
    return out;
}

std::vector<EspeakVoice> EspeakEngine::variants() {
    std::lock_guard guard(lock_);
    std::vector<EspeakVoice> out;
    espeak_VOICE wanted{};
    wanted.languages = "variant";
    const espeak_VOICE** list = espeak_ListVoices(&wanted);
    for (; list && *list; ++list) {
        const espeak_VOICE* voice = *list;
        QString identifier = QString::fromUtf8(voice->identifier);
        // "!v/f2" becomes "f2", ready to follow the "+" in a voice identifier.
        if (identifier.startsWith(QLatin1String("!v/"))) identifier.remove(0, 3);
        const QString gender = genderName(voice->gender);
        out.push_back({QString::fromUtf8(voice->name), QStringLiteral("variant"), identifier,
                       gender.isEmpty() ? std::nullopt : std::optional(gender)});
    }
    return out;
}

Synthesis EspeakEngine::synthesize(const EspeakRequest& request) {
    std::lock_guard guard(lock_);
    espeak_ERROR status = EE_OK;
    // Chosen on every call, because espeak-ng otherwise keeps the voice of the call before.
    if (!request.voiceIdentifier.isEmpty()) {
        status = espeak_SetVoiceByName(request.voiceIdentifier.toUtf8().constData());
    } else {
        // "en_GB" becomes "en-gb". The bytes need a named variable, as wanted.languages only
        // points into them.
        const QByteArray language =
            (request.language.isEmpty() ? QStringLiteral("en") : request.language).toLower().replace('_', '-').toUtf8();
        espeak_VOICE wanted{};
        wanted.languages = language.constData();
        status = espeak_SetVoiceByProperties(&wanted);
    }
    if (status != EE_OK) throw std::runtime_error("espeak-ng has no such voice");
    // The final 0 makes the values absolute rather than relative to the present ones.
    espeak_SetParameter(espeakPITCH, request.parameters.pitch, 0);
    espeak_SetParameter(espeakRATE, request.parameters.rate, 0);
    espeak_SetParameter(espeakVOLUME, request.parameters.volume, 0);

    Synthesis out;
    out.sampleRate = sampleRate_;
    Collector collector{&out, utf16Offsets(request.text)};
    current = &collector;
    const QByteArray text = request.text.toUtf8();
    // The size counts the terminating zero. Positions are in characters, not UTF-8 bytes.
    status = espeak_Synth(text.constData(), size_t(text.size()) + 1, 0, POS_CHARACTER, 0, espeakCHARS_UTF8, nullptr,
                          nullptr);
    if (status == EE_OK) status = espeak_Synchronize();
    // Cleared before the status is tested, so that neither the throw nor the return leaves a
    // pointer to the local collector.
    current = nullptr;
    if (status != EE_OK) throw std::runtime_error("espeak-ng could not speak the text");
    return out;
}

}  // namespace zivo::platform
