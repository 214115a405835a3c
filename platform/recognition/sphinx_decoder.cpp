#include "platform/recognition/sphinx_decoder.h"

#include "platform/recognition/dictation_model_folder.h"
#include "platform/recognition/pcm_converter.h"
#include "platform/recognition/speech_recognizer.h"

#include <pocketsphinx.h>

#include <QCoreApplication>
#include <QFileInfo>
#include <QTemporaryFile>

#include <vector>

namespace zivo::platform {

namespace {

const QString kModel = QStringLiteral(ZIVO_POCKETSPHINX_MODEL_DIR "/en-us");
// The share of Zivo's model in the mix: most of what users say to Zivo is in
// it, and the rest of the weight keeps every other English word within reach.
constexpr float kDictationWeight = 0.7f;

void requireFile(const QString& path, const char* package) {
    if (!QFileInfo::exists(path))
        throw RecognizerError(("speech model missing: " + path + " (" + package + ")").toStdString());
}

void useDictationModel(ps_decoder_t* decoder, cmd_ln_t* config, const QString& dictationModel) {
    // "_default" is the search made from the -lm argument.
    ngram_model_t* general = ps_get_lm(decoder, "_default");
    ngram_model_t* own =
        ngram_model_read(config, dictationModel.toUtf8().constData(), NGRAM_AUTO, ps_get_logmath(decoder));
    if (!general || !own) {
        ngram_model_free(own);
        throw RecognizerError("the dictation language model could not be read");
    }
    ngram_model_t* models[] = {general, own};
    char generalName[] = "general", ownName[] = "zivo";
    char* names[] = {generalName, ownName};
    const float32 weights[] = {1.0f - kDictationWeight, kDictationWeight};
    ngram_model_t* mix = ngram_model_set_init(config, models, names, weights, 2);
    // The set takes a reference of its own to each model it mixes.
    ngram_model_free(own);
    if (!mix || ps_set_lm(decoder, "dictation", mix) < 0 || ps_set_search(decoder, "dictation") < 0) {
        ngram_model_free(mix);
        throw RecognizerError("the dictation language model could not be used");
    }
    ngram_model_free(mix);  // the search keeps its own reference
}

}  // namespace

SphinxDecoder::SphinxDecoder(const SphinxSearch& search) {
    const QString acoustic = kModel + QStringLiteral("/en-us");
    requireFile(acoustic, "install pocketsphinx-en-us");
    const QString dictionary = dictationModelFolder() + QStringLiteral("/zivo-dictation.dict");
    requireFile(dictionary, "made by the build");
    cmd_ln_t* config = cmd_ln_init(nullptr, ps_args(), TRUE, "-hmm", acoustic.toUtf8().constData(), "-dict",
                                   dictionary.toUtf8().constData(), "-logfn", "/dev/null", nullptr);
    if (config) decoder_ = ps_init(config);
    cmd_ln_free_r(config);  // the decoder keeps its own reference
    if (!decoder_) throw RecognizerError("the speech recogniser could not start");
    for (qsizetype i = 0; i < search.extraWords.size(); ++i) {
        const QString& line = search.extraWords[i];
        const qsizetype space = line.indexOf(QLatin1Char(' '));
        if (space <= 0) continue;
        // The search is made over the dictionary as the last word leaves it.
        ps_add_word(decoder_, line.left(space).toUtf8().constData(), line.mid(space + 1).toUtf8().constData(),
                    i + 1 == search.extraWords.size());
    }
    const QByteArray text = search.text.toUtf8();
    int made = -1;
    if (search.kind == SphinxSearch::Kind::grammar) {
        made = ps_set_jsgf_string(decoder_, "search", text.constData());
    } else {
        // Key phrases are read from a file only.
        QTemporaryFile file;
        if (file.open()) {
            file.write(text);
            file.flush();
            made = ps_set_kws(decoder_, "search", file.fileName().toUtf8().constData());
        }
    }
    if (made < 0 || ps_set_search(decoder_, "search") < 0) {
        ps_free(decoder_);
        throw RecognizerError("the listening grammar could not be used");
    }
}

SphinxDecoder::SphinxDecoder(LanguageModel model) {
    const QString acoustic = kModel + QStringLiteral("/en-us");
    const QString language = kModel + QStringLiteral("/en-us.lm.bin");
    for (const QString& path : {acoustic, language}) requireFile(path, "install pocketsphinx-en-us");
    // Dictation hears the words of Zivo's model and the most common words of
    // the general one (its own dictionary holds both); a search over the
    // general model's whole vocabulary would be twice as slow and hear no
    // better.
    const QString folder = dictationModelFolder();
    const QString dictationModel = folder + QStringLiteral("/zivo-dictation.lm.bin");
    const QString dictionary = model == LanguageModel::dictation ? folder + QStringLiteral("/zivo-dictation.dict")
                                                                 : kModel + QStringLiteral("/cmudict-en-us.dict");
    requireFile(dictionary, model == LanguageModel::dictation ? "made by the build" : "install pocketsphinx-en-us");
    if (model == LanguageModel::dictation) requireFile(dictationModel, "made by the build");
    cmd_ln_t* config = cmd_ln_init(nullptr, ps_args(), TRUE, "-hmm", acoustic.toUtf8().constData(), "-lm",
                                   language.toUtf8().constData(), "-dict", dictionary.toUtf8().constData(), "-logfn",
                                   "/dev/null", nullptr);
    if (config) decoder_ = ps_init(config);
    try {
        if (decoder_ && model == LanguageModel::dictation) useDictationModel(decoder_, config, dictationModel);
    } catch (...) {
        ps_free(decoder_);
        cmd_ln_free_r(config);
        throw;
    }
    cmd_ln_free_r(config);  // the decoder keeps its own reference
    if (!decoder_) throw RecognizerError("the speech recogniser could not start");
}

SphinxDecoder::~SphinxDecoder() {
    if (inUtterance_) ps_end_utt(decoder_);
    ps_free(decoder_);
}

void SphinxDecoder::startUtterance() {
    if (inUtterance_) ps_end_utt(decoder_);
    ps_start_utt(decoder_);
    inUtterance_ = true;
    // The front end takes the utterance's first frame for the background
    // noise it subtracts from the rest. A user who speaks the moment the
    // microphone opens would lose the start of the first word to it ("remind"
    // heard as "my"), so the decoder first hears a moment of a quiet room:
    // shorter than the speech detector needs to call it speech.
    static const std::vector<std::int16_t> quietRoom = [] {
        std::vector<std::int16_t> samples(kRecognizerSampleRate / 20);
        std::uint32_t state = 1;
        for (std::int16_t& sample : samples) {
            state = state * 1664525u + 1013904223u;
            sample = std::int16_t(int(state >> 26) - 32);  // about -60 dB
        }
        return samples;
    }();
    ps_process_raw(decoder_, quietRoom.data(), quietRoom.size(), FALSE, FALSE);
}

void SphinxDecoder::feed(const std::int16_t* samples, std::size_t count) {
    if (inUtterance_) ps_process_raw(decoder_, samples, count, FALSE, FALSE);
}

bool SphinxDecoder::inSpeech() const {
    return inUtterance_ && ps_get_in_speech(decoder_);
}

QString SphinxDecoder::hypothesis() const {
    const char* words = ps_get_hyp(decoder_, nullptr);
    return words ? QString::fromUtf8(words) : QString();
}

QString SphinxDecoder::endUtterance() {
    if (!inUtterance_) return {};
    ps_end_utt(decoder_);
    inUtterance_ = false;
    return hypothesis();
}

}  // namespace zivo::platform

namespace zivo::platform {

std::vector<SphinxWord> SphinxDecoder::words() const {
    std::vector<SphinxWord> out;
    for (ps_seg_t* seg = ps_seg_iter(decoder_); seg; seg = ps_seg_next(seg)) {
        SphinxWord word;
        const char* text = ps_seg_word(seg);
        // Silences and fillers ("<sil>", "[NOISE]", "<s>") carry no words.
        if (text && text[0] != '<' && text[0] != '[' && text[0] != '(') {
            word.text = QString::fromUtf8(text);
            // Alternate pronunciations are one word: "read(2)" is "read".
            if (const qsizetype paren = word.text.indexOf(QLatin1Char('(')); paren > 0) word.text.truncate(paren);
        }
        ps_seg_frames(seg, &word.startFrame, &word.endFrame);
        ps_seg_prob(seg, &word.acoustic, nullptr, nullptr);
        out.push_back(word);
    }
    return out;
}

}  // namespace zivo::platform
