#pragma once

#include "platform/speech/espeak_parameters.h"

#include <QString>

#include <cstdint>
#include <mutex>
#include <optional>
#include <vector>

namespace zivo::platform {

struct EspeakVoice {
    QString name;                   // "English (Great Britain)"
    QString language;               // its first language, "en-gb"
    QString identifier;             // "gmw/en"
    std::optional<QString> gender;  // "male" or "female" when the voice says
};

// One word of a synthesised line: UTF-16 offsets into the text and the time
// in the audio at which it begins.
struct SpokenWord {
    int start = 0;
    int length = 0;
    int atMs = 0;
    bool operator==(const SpokenWord&) const = default;
};

struct Synthesis {
    std::vector<std::int16_t> samples;  // mono, signed 16-bit
    int sampleRate = 0;
    std::vector<SpokenWord> words;  // in order of time
};

// What to say and how. An empty identifier picks the voice by language; an
// empty language as well gives English.
struct EspeakRequest {
    QString text;
    QString voiceIdentifier;
    QString language;
    EspeakParameters parameters;
};

// The process's one espeak-ng engine. espeak-ng keeps global state, so every
// call takes the engine's lock: any thread may synthesise, one at a time.
class EspeakEngine {
public:
    // Starts espeak-ng on first use; throws when its data cannot be found.
    static EspeakEngine& shared();

    std::vector<EspeakVoice> voices();
    // The variants a voice may be spoken with ("gmw/en+<variant>"): their
    // identifiers without the "!v/" folder, and their gender.
    std::vector<EspeakVoice> variants();
    // The whole line into memory; throws when espeak-ng refuses the voice or
    // the text.
    Synthesis synthesize(const EspeakRequest& request);

    EspeakEngine(const EspeakEngine&) = delete;
    EspeakEngine& operator=(const EspeakEngine&) = delete;

private:
    EspeakEngine();

    std::mutex lock_;
    int sampleRate_ = 0;
};

}  // namespace zivo::platform
