#include "platform/recognition/sphinx_decoder.h"

#include "platform/recognition/speech_recognizer.h"

#include <pocketsphinx.h>

#include <QFileInfo>

namespace zivo::platform {

namespace {
const QString kModel = QStringLiteral(ZIVO_POCKETSPHINX_MODEL_DIR "/en-us");
}

SphinxDecoder::SphinxDecoder() {
    const QString acoustic = kModel + QStringLiteral("/en-us");
    const QString language = kModel + QStringLiteral("/en-us.lm.bin");
    const QString dictionary = kModel + QStringLiteral("/cmudict-en-us.dict");
    for (const QString& path : {acoustic, language, dictionary}) {
        if (!QFileInfo::exists(path))
            throw RecognizerError(("speech model missing: " + path + " (install pocketsphinx-en-us)").toStdString());
    }
    cmd_ln_t* config = cmd_ln_init(nullptr, ps_args(), TRUE, "-hmm", acoustic.toUtf8().constData(), "-lm",
                                   language.toUtf8().constData(), "-dict", dictionary.toUtf8().constData(), "-logfn",
                                   "/dev/null", nullptr);
    if (config) decoder_ = ps_init(config);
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
