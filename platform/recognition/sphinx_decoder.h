#pragma once

#include <QString>

#include <cstddef>
#include <cstdint>

struct ps_decoder_s;

namespace zivo::platform {

// Which language model the decoder expects words from.
enum class LanguageModel {
    // The general US English model alone.
    general,
    // Zivo's own model of what its users say (reminders, commands) mixed with
    // the general one, so that words it never saw can still be heard.
    dictation,
};

// PocketSphinx with its US English model, decoding one utterance at a time
// from 16 kHz mono audio.
class SphinxDecoder {
public:
    // Loads the models (this takes a moment); throws RecognizerError when a
    // model is missing.
    explicit SphinxDecoder(LanguageModel model = LanguageModel::dictation);
    ~SphinxDecoder();
    SphinxDecoder(const SphinxDecoder&) = delete;
    SphinxDecoder& operator=(const SphinxDecoder&) = delete;

    void startUtterance();
    void feed(const std::int16_t* samples, std::size_t count);
    // Whether the latest audio fed was speech.
    bool inSpeech() const;
    // The best words so far, lower case, "" when none.
    QString hypothesis() const;
    // Ends the utterance; its best words.
    QString endUtterance();

private:
    ps_decoder_s* decoder_ = nullptr;
    bool inUtterance_ = false;
};

}  // namespace zivo::platform
