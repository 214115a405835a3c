#include "platform/recognition/sphinx_decoder.h"

#include "platform/recognition/speech_recognizer.h"

#include <pocketsphinx.h>

#include <QFile>
#include <QFileInfo>

#include <cstdlib>

namespace zivo::platform {

namespace {

const QString kModel = QStringLiteral(ZIVO_POCKETSPHINX_MODEL_DIR "/en-us");
const QString kDictationModel = QStringLiteral(ZIVO_DICTATION_MODEL_DIR "/zivo-dictation.lm.bin");
const QString kDictationDictionary = QStringLiteral(ZIVO_DICTATION_MODEL_DIR "/zivo-dictation.dict");
// The share of Zivo's model in the mix: most of what users say to Zivo is in
// it, and the rest of the weight keeps every other English word within reach.
constexpr float kDictationWeight = 0.7f;

void requireFile(const QString& path, const char* package) {
    if (!QFileInfo::exists(path))
        throw RecognizerError(("speech model missing: " + path + " (" + package + ")").toStdString());
}

// Gives the decoder the pronunciations of the dictation model's words that
// the general dictionary lacks.
void addMissingWords(ps_decoder_t* decoder, const QString& dictionary) {
    QFile file(dictionary);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        throw RecognizerError(("cannot read " + dictionary).toStdString());
    while (!file.atEnd()) {
        const QByteArray line = file.readLine().trimmed();
        const qsizetype blank = line.indexOf(' ');
        if (blank <= 0) continue;
        const QByteArray word = line.left(blank);
        if (word.endsWith(')')) continue;  // a second pronunciation: the first is enough to hear the word
        if (char* known = ps_lookup_word(decoder, word.constData())) {
            std::free(known);
            continue;
        }
        ps_add_word(decoder, word.constData(), line.mid(blank + 1).trimmed().constData(), FALSE);
    }
}

void useDictationModel(ps_decoder_t* decoder, cmd_ln_t* config) {
    addMissingWords(decoder, kDictationDictionary);
    // "_default" is the search made from the -lm argument.
    ngram_model_t* general = ps_get_lm(decoder, "_default");
    ngram_model_t* own =
        ngram_model_read(config, kDictationModel.toUtf8().constData(), NGRAM_AUTO, ps_get_logmath(decoder));
    if (!general || !own) {
        ngram_model_free(own);
        throw RecognizerError("the dictation language model could not be read");
    }
    ngram_model_retain(general);  // the set holds it beside the search that has it now
    ngram_model_t* models[] = {general, own};
    char generalName[] = "general", ownName[] = "zivo";
    char* names[] = {generalName, ownName};
    const float32 weights[] = {1.0f - kDictationWeight, kDictationWeight};
    ngram_model_t* mix = ngram_model_set_init(config, models, names, weights, 2);
    if (!mix || ps_set_lm(decoder, "dictation", mix) < 0 || ps_set_search(decoder, "dictation") < 0) {
        ngram_model_free(mix);
        throw RecognizerError("the dictation language model could not be used");
    }
    ngram_model_free(mix);  // the search keeps its own reference
}

}  // namespace

SphinxDecoder::SphinxDecoder(LanguageModel model) {
    const QString acoustic = kModel + QStringLiteral("/en-us");
    const QString language = kModel + QStringLiteral("/en-us.lm.bin");
    const QString dictionary = kModel + QStringLiteral("/cmudict-en-us.dict");
    for (const QString& path : {acoustic, language, dictionary}) requireFile(path, "install pocketsphinx-en-us");
    if (model == LanguageModel::dictation) {
        for (const QString& path : {kDictationModel, kDictationDictionary}) requireFile(path, "made by the build");
    }
    cmd_ln_t* config = cmd_ln_init(nullptr, ps_args(), TRUE, "-hmm", acoustic.toUtf8().constData(), "-lm",
                                   language.toUtf8().constData(), "-dict", dictionary.toUtf8().constData(), "-logfn",
                                   "/dev/null", nullptr);
    if (config) decoder_ = ps_init(config);
    try {
        if (decoder_ && model == LanguageModel::dictation) useDictationModel(decoder_, config);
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
