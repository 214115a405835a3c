#include "platform/recognition/sphinx_request.h"

#include <algorithm>
#include <cmath>

namespace zivo::platform {

namespace {

// Audio between two looks for a new hypothesis: 0.1 s at 16 kHz.
constexpr std::size_t kLookEvery = 1600;
// How sure the key-phrase search must be: a wake form is rare in speech.
constexpr const char* kWakeThreshold = "/1e-20/";

SphinxSearch wakeSearch(const VoiceGrammar& grammar) {
    QString phrases;
    for (const QString& form : grammar.wakeForms)
        phrases += form + QLatin1Char(' ') + QLatin1String(kWakeThreshold) + '\n';
    return {SphinxSearch::Kind::keywords, phrases, grammar.dictionary};
}

// The text's leading wake form cut, when it has one.
QString withoutWake(const QString& text, const QStringList& wakeForms) {
    qsizetype longest = 0;
    for (const QString& form : wakeForms) {
        if ((text == form || text.startsWith(form + QLatin1Char(' '))) && form.size() > longest) longest = form.size();
    }
    return longest ? text.mid(longest).trimmed() : text;
}

}  // namespace

QString SphinxHypothesis::text() const {
    QStringList out;
    for (const SphinxWord& w : words)
        if (!w.text.isEmpty()) out << w.text;
    return out.join(QLatin1Char(' '));
}

TranscriptPick pickTranscript(const SphinxHypothesis& grammar, const SphinxHypothesis& general, bool wakeMode,
                              const std::optional<SphinxWord>& wake, const QStringList& wakeForms) {
    // Without the wake phrase nothing said in wake mode is a command, and a
    // wake form at the start can only be a mis-hearing.
    if (wakeMode && !wake) return {withoutWake(general.text(), wakeForms), {}};
    const QString commands = grammar.text();
    const QString said = general.text();
    if (!commands.isEmpty()) {
        const QStringList words = commands.split(QLatin1Char(' '));
        const QStringList free = said.split(QLatin1Char(' '), Qt::SkipEmptyParts);
        const auto agreeing =
            std::count_if(words.begin(), words.end(), [&](const QString& w) { return free.contains(w); });
        const bool afterWake = wake && withoutWake(commands, wakeForms) != commands;
        // The grammar forces whatever it hears onto a command: its words count
        // after the wake phrase, or when the free-text model heard most of them
        // too.
        if (afterWake || 2 * agreeing >= words.size()) {
            const float sure = float(agreeing) / float(words.size());
            return {commands, std::vector<float>(std::size_t(words.size()), afterWake ? std::max(sure, 0.5f) : sure)};
        }
    }
    if (!wake) return {said, {}};
    // Free text after the wake phrase.
    QStringList rest;
    for (const SphinxWord& w : general.words)
        if (!w.text.isEmpty() && w.startFrame >= wake->endFrame - 5) rest << w.text;
    const QString after = withoutWake(rest.join(QLatin1Char(' ')), wakeForms);
    return {after.isEmpty() ? wake->text : wake->text + QLatin1Char(' ') + after, {}};
}

// One recognition over the shared decoders. Audio is decoded as it is
// appended, on the appending thread, so a recording played on a fake clock is
// heard at the times it plays.
class SphinxRequest final : public RecognitionRequest {
public:
    SphinxRequest(std::shared_ptr<SphinxListening> owner, std::uint64_t id, RequestOptions options,
                  RequestHandler handler)
        : keep_(std::move(owner)),
          owner_(*keep_),
          id_(id),
          options_(std::move(options)),
          handler_(std::move(handler)) {}

    void append(const AudioBuffer& buffer) override {
        const std::lock_guard lock(owner_.mutex_);
        if (!owns() || ended_ || !buffer.hasFloatData() || buffer.frames == 0) return;
        if (!converter_ || rate_ != buffer.sampleRate) {
            converter_ = std::make_unique<PcmConverter>(buffer.sampleRate, 1);
            rate_ = buffer.sampleRate;
        }
        samples_.resize(buffer.frames);
        const float* first = buffer.channel(0);
        for (std::size_t i = 0; i < buffer.frames; ++i)
            samples_[i] = std::int16_t(std::lround(std::clamp(first[i], -1.0f, 1.0f) * 32767.0f));
        const std::vector<std::int16_t> pcm = converter_->convert(samples_.data(), samples_.size());
        if (pcm.empty()) return;
        for (SphinxDecoder* d : decoders()) d->feed(pcm.data(), pcm.size());
        sinceLook_ += pcm.size();
        if (sinceLook_ < kLookEvery) return;
        sinceLook_ = 0;
        if (!options_.partialResults) return;
        const TranscriptPick pick = current();
        if (!pick.text.isEmpty() && pick.text != partial_) {
            partial_ = pick.text;
            handler_(RequestResult{pick.text, false, pick.confidences}, std::nullopt);
        }
    }

    void endAudio() override {
        const std::lock_guard lock(owner_.mutex_);
        if (!owns() || ended_) return;
        ended_ = true;
        // Decided on all the audio heard, before the decoders end the
        // utterance: their last pass rescores words in ways the two searches
        // do not share.
        const TranscriptPick pick = current();
        for (SphinxDecoder* d : decoders()) d->endUtterance();
        handler_(RequestResult{pick.text, true, pick.confidences}, std::nullopt);
    }

    void cancel() override {
        const std::lock_guard lock(owner_.mutex_);
        if (!owns()) return;
        ended_ = true;
        owner_.current_ = 0;
    }

    void begin() {
        for (SphinxDecoder* d : decoders()) d->startUtterance();
    }

private:
    bool owns() const { return owner_.current_ == id_; }
    std::vector<SphinxDecoder*> decoders() {
        if (options_.wakeMode) return {&owner_.grammar_, &owner_.wake_, &owner_.general_};
        return {&owner_.grammar_, &owner_.general_};
    }
    TranscriptPick current() {
        // The key-phrase search reports a wake phrase once; it stays heard.
        if (options_.wakeMode && !wake_) {
            for (const SphinxWord& w : owner_.wake_.words())
                if (!w.text.isEmpty() && !wake_) wake_ = w;
        }
        return pickTranscript({owner_.grammar_.words()}, {owner_.general_.words()}, options_.wakeMode, wake_,
                              owner_.wakeForms_);
    }

    std::shared_ptr<SphinxListening> keep_;  // the decoders live as long as a request
    SphinxListening& owner_;
    std::uint64_t id_;
    RequestOptions options_;
    RequestHandler handler_;
    std::unique_ptr<PcmConverter> converter_;
    int rate_ = 0;
    std::vector<std::int16_t> samples_;
    std::size_t sinceLook_ = 0;
    QString partial_;
    std::optional<SphinxWord> wake_;
    bool ended_ = false;
};

SphinxListening::SphinxListening(const VoiceGrammar& grammar)
    : grammar_(SphinxSearch{SphinxSearch::Kind::grammar, grammar.jsgf, grammar.dictionary}),
      wake_(wakeSearch(grammar)),
      general_(LanguageModel::dictation),
      wakeForms_(grammar.wakeForms) {}

std::shared_ptr<RecognitionRequest> SphinxListening::start(const RequestOptions& options, RequestHandler handler) {
    const std::lock_guard lock(mutex_);
    static std::uint64_t next = 0;
    current_ = ++next;  // an earlier request hears nothing more
    auto request = std::make_shared<SphinxRequest>(shared_from_this(), current_, options, std::move(handler));
    request->begin();
    return request;
}

}  // namespace zivo::platform
