#include "platform/recognition/sphinx_request.h"

#include "platform/recognition/spoken_numbers.h"

#include <algorithm>
#include <cmath>

namespace zivo::platform {

namespace {

// Audio between two looks for a new hypothesis: 0.1 s at 16 kHz.
constexpr std::size_t kLookEvery = 1600;
// How sure the key-phrase search must be: a wake form is rare in speech.
constexpr const char* kWakeThreshold = "/1e-20/";
// A pause after the wake phrase, in 10 ms frames: the request is awaited once
// the free-text model's voice detector has heard no speech since shortly
// after the phrase (its own hangover is half a second) for this long.
constexpr int kPauseAfterWakeFrames = 70;
constexpr int kWakeHangoverFrames = 60;
// How much speech after the wake phrase a command may leave unexplained, in
// 10 ms frames. Commands said alone leave under 0.2 s (the edges of words the
// two searches place differently); a sentence forced onto a command leaves
// more than half a second.
constexpr int kUnexplainedFrames = 35;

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

// The share of the command's words the free-text model heard too.
float agreement(const QString& command, const QString& said) {
    const QStringList words = command.split(QLatin1Char(' '));
    const QStringList free = said.split(QLatin1Char(' '), Qt::SkipEmptyParts);
    const auto agreeing = std::count_if(words.begin(), words.end(), [&](const QString& w) { return free.contains(w); });
    return float(agreeing) / float(words.size());
}

// Frames from `from` on where the free-text model heard words and the grammar
// heard none: speech a command leaves unexplained.
int unexplainedFrames(const SphinxHypothesis& grammar, const SphinxHypothesis& general, int from) {
    int frames = 0;
    for (const SphinxWord& quiet : grammar.words) {
        if (!quiet.text.isEmpty() || quiet.endFrame < from) continue;
        for (const SphinxWord& heard : general.words) {
            if (heard.text.isEmpty()) continue;
            const int first = std::max({quiet.startFrame, heard.startFrame, from});
            const int last = std::min(quiet.endFrame, heard.endFrame);
            if (last >= first) frames += last - first + 1;
        }
    }
    return frames;
}

// How well a hypothesis fits the sounds from `from` on, a frame on average.
double fitPerFrame(const SphinxHypothesis& hypothesis, int from) {
    std::int64_t fit = 0;
    int first = -1, last = from;
    for (const SphinxWord& w : hypothesis.words) {
        if (w.startFrame < from) continue;
        fit += w.acoustic;
        if (first < 0) first = w.startFrame;
        last = std::max(last, w.endFrame);
    }
    return first < 0 ? 0.0 : double(fit) / double(last - first + 1);
}

TranscriptPick pickTranscript(const SphinxHypothesis& grammar, const SphinxHypothesis& general, bool wakeMode,
                              const std::optional<SphinxWord>& wake, const QStringList& wakeForms,
                              const SameAction& sameAction) {
    // Without the wake phrase nothing said in wake mode is a command, and a
    // wake form at the start can only be a mis-hearing.
    if (wakeMode && !wake) return {withoutWake(general.text(), wakeForms), {}};
    const QString commands = grammar.text();
    if (!wake) {
        const QString said = general.text();
        if (!commands.isEmpty() && commandAgrees(commands, said, sameAction)) {
            const float sure = std::max(agreement(commands, said), 0.5f);
            return {commands, std::vector<float>(std::size_t(commands.count(' ') + 1), sure)};
        }
        return {said, {}};
    }
    // After the wake phrase a request the grammar has no sentence for still
    // comes out as its nearest command: a short one with the rest of the
    // speech taken for silence, where the free-text model hears words, or a
    // long one (an app's name of many words) stretched over sounds it fits
    // worse than the free text's words do. A command counts only when it
    // explains nearly all the speech after the wake phrase and fits its
    // sounds at least as well as the free text.
    const QString command = withoutWake(commands, wakeForms);
    const bool commandAfterWake = command != commands && !command.isEmpty();
    // Where the wake phrase ends: the free-text model makes up words for its
    // last sounds, which the grammar, when it heard the phrase too, places
    // better.
    int from = wake->endFrame - 5;
    if (commandAfterWake) {
        qsizetype wakeWords = commands.count(QLatin1Char(' ')) - command.count(QLatin1Char(' '));
        for (const SphinxWord& w : grammar.words) {
            if (w.text.isEmpty()) continue;
            if (wakeWords-- == 0) break;
            from = std::max(from, w.endFrame - 5);
        }
    }
    QStringList rest;
    for (const SphinxWord& w : general.words)
        if (!w.text.isEmpty() && w.startFrame >= from) rest << w.text;
    const QString said = withoutWake(rest.join(QLatin1Char(' ')), wakeForms);
    if (commandAfterWake && unexplainedFrames(grammar, general, from) <= kUnexplainedFrames &&
        fitPerFrame(grammar, from) >= fitPerFrame(general, from) && commandAgrees(command, said, sameAction)) {
        const float sure = std::max(agreement(command, said), 0.5f);
        return {commands, std::vector<float>(std::size_t(commands.count(' ') + 1), sure)};
    }
    const QString wakeWords = wake->text.trimmed();
    return {said.isEmpty() ? wakeWords : wakeWords + QLatin1Char(' ') + said, {}};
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
        fed_ += pcm.size();
        if (owner_.general_.inSpeech()) lastSpeechFrame_ = frames();
        sinceLook_ += pcm.size();
        if (sinceLook_ < kLookEvery) return;
        sinceLook_ = 0;
        noteWake();
        freshAfterAPause();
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
    int frames() const { return int(fed_ / 160); }  // 10 ms frames fed
    void noteWake() {
        // The key-phrase search reports a wake phrase once; it stays heard.
        if (options_.wakeMode && !wake_) {
            for (const SphinxWord& w : owner_.wake_.words())
                if (!w.text.isEmpty() && !wake_) wake_ = w;
        }
    }
    // When the user pauses after the wake phrase, the free-text model starts
    // afresh in the quiet: the words it would make up for the pause ("huh")
    // would stand before the request and lead it astray, and the request is
    // heard best as the start of a sentence.
    void freshAfterAPause() {
        if (!wake_ || restartedAt_ || frames() - wake_->endFrame < kPauseAfterWakeFrames) return;
        if (lastSpeechFrame_ > wake_->endFrame + kWakeHangoverFrames) return;  // the request came without a pause
        owner_.general_.endUtterance();
        owner_.general_.startUtterance();
        restartedAt_ = frames();
    }
    // The free-text model's words, their frames counted from the request's start.
    SphinxHypothesis freeText() const {
        SphinxHypothesis out{owner_.general_.words()};
        for (SphinxWord& w : out.words) {
            w.startFrame += restartedAt_;
            w.endFrame += restartedAt_;
        }
        return out;
    }
    TranscriptPick current() {
        noteWake();
        TranscriptPick pick = pickTranscript({owner_.grammar_.words()}, freeText(), options_.wakeMode, wake_,
                                             owner_.wakeForms_, options_.sameAction);
        // Free text reads numbers as dictation's transcripts do ("at six" ->
        // "at 6"), so a time said hands-free is the time typed.
        if (pick.confidences.empty()) pick.text = spokenNumbersToDigits(pick.text);
        return pick;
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
    std::size_t fed_ = 0;      // samples fed
    int lastSpeechFrame_ = 0;  // the last the free-text model's voice detector took for speech
    int restartedAt_ = 0;      // where the free-text model started afresh after a pause, if it did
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
