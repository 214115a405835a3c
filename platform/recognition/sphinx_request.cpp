#include "platform/recognition/sphinx_request.h"

#include <algorithm>
#include <cmath>

namespace zivo::platform {

namespace {

// How much worse per 10 ms frame (in the decoder's log units) the grammar's
// acoustic score may be than the free-text model's before its words count as
// forced onto speech that was not in it. Measured on synthesised speech:
// in-grammar sentences stay far below, others far above.
constexpr double kGrammarSlack = 900;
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

std::int64_t SphinxHypothesis::acoustic() const {
    std::int64_t sum = 0;
    for (const SphinxWord& w : words) sum += w.acoustic;
    return sum;
}

int SphinxHypothesis::frames() const {
    return words.empty() ? 0 : words.back().endFrame + 1;
}

TranscriptPick pickTranscript(const SphinxHypothesis& grammar, const SphinxHypothesis& general, bool wakeMode,
                              const std::optional<SphinxWord>& wake, const QStringList& wakeForms) {
    // Without the wake phrase nothing said in wake mode is a command, and a
    // wake form at the start can only be a mis-hearing.
    if (wakeMode && !wake) return {withoutWake(general.text(), wakeForms), {}};
    const QString commands = grammar.text();
    const int frames = std::max(general.frames(), grammar.frames());
    if (!commands.isEmpty() && frames > 0) {
        const double worse = double(general.acoustic() - grammar.acoustic()) / frames;
        if (worse <= kGrammarSlack) {
            const auto sure = float(std::clamp(1.0 - std::max(worse, 0.0) / kGrammarSlack, 0.01, 1.0));
            const auto count = commands.count(QLatin1Char(' ')) + 1;
            return {commands, std::vector<float>(std::size_t(count), sure)};
        }
    }
    if (!wake) return {general.text(), {}};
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
        for (SphinxDecoder* d : decoders()) d->endUtterance();
        const TranscriptPick pick = current();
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
    TranscriptPick current() const {
        std::optional<SphinxWord> wake;
        if (options_.wakeMode) {
            for (const SphinxWord& w : owner_.wake_.words())
                if (!w.text.isEmpty() && !wake) wake = w;
        }
        return pickTranscript({owner_.grammar_.words()}, {owner_.general_.words()}, options_.wakeMode, wake,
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
