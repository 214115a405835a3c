#pragma once

#include <QString>
#include <QStringList>

#include <cstddef>
#include <cstdint>
#include <vector>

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

// A search other than a language model's, over the dictation dictionary with
// `extraWords` ("word PHONES") added.
struct SphinxSearch {
    enum class Kind {
        grammar,   // `text` is a JSGF grammar
        keywords,  // `text` holds one key phrase a line, each "phrase /threshold/"
    };
    Kind kind = Kind::grammar;
    QString text;
    QStringList extraWords;
};

// One word of a hypothesis with the frames (10 ms each) it covers; fillers
// and silences count as words whose `text` is empty.
struct SphinxWord {
    QString text;
    int startFrame = 0;
    int endFrame = 0;
    // How well the sounds fit it, on the decoder's log scale (0 is a perfect
    // fit, lower is worse); comparable between decoders of one acoustic model.
    int acoustic = 0;
};

// PocketSphinx with its US English model, decoding one utterance at a time
// from 16 kHz mono audio.
class SphinxDecoder {
public:
    // Loads the models (this takes a moment); throws RecognizerError when a
    // model is missing.
    explicit SphinxDecoder(LanguageModel model = LanguageModel::dictation);
    explicit SphinxDecoder(const SphinxSearch& search);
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
    // The best hypothesis word by word, silences included.
    std::vector<SphinxWord> words() const;

private:
    ps_decoder_s* decoder_ = nullptr;
    bool inUtterance_ = false;
};

}  // namespace zivo::platform
