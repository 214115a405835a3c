#pragma once

#include "platform/recognition/command_agreement.h"
#include "platform/recognition/pcm_converter.h"
#include "platform/recognition/speech_recognizer.h"
#include "platform/recognition/sphinx_decoder.h"
#include "platform/recognition/voice_grammar.h"

#include <QString>

#include <memory>
#include <mutex>
#include <optional>
#include <vector>

namespace zivo::platform {

// One decoder's best words so far.
struct SphinxHypothesis {
    std::vector<SphinxWord> words;

    QString text() const;
};

// Which transcript a listening request reports. The grammar forces whatever
// it hears onto a command, so its words count only when the free-text model's
// words for the same speech bear the command out (commandAgrees), and, in wake
// mode, only after a wake phrase the key-phrase search heard, when the command
// explains nearly all the speech that follows it and fits its sounds at least
// as well as the free-text model's words (a request the grammar has no
// sentence for is its nearest command, the rest taken for silence or a long
// app name stretched over it); otherwise the free text, with no confidences.
// In wake mode a wake form stands at the start only when the key-phrase
// search heard one, the free text then following the wake phrase's end.
struct TranscriptPick {
    QString text;
    std::vector<float> confidences;
    bool operator==(const TranscriptPick&) const = default;
};
TranscriptPick pickTranscript(const SphinxHypothesis& grammar, const SphinxHypothesis& general, bool wakeMode,
                              const std::optional<SphinxWord>& wake, const QStringList& wakeForms,
                              const SameAction& sameAction = {});

// The three decoders of the host's listening, made once: the command grammar,
// the wake phrase's key-phrase search and the dictation model for free text.
// Only one request at a time feeds them.
class SphinxListening : public std::enable_shared_from_this<SphinxListening> {
public:
    // Throws RecognizerError when a model is missing.
    explicit SphinxListening(const VoiceGrammar& grammar);

    std::shared_ptr<RecognitionRequest> start(const RequestOptions& options, RequestHandler handler);

private:
    friend class SphinxRequest;
    std::mutex mutex_;
    SphinxDecoder grammar_;
    SphinxDecoder wake_;
    SphinxDecoder general_;
    QStringList wakeForms_;
    std::uint64_t current_ = 0;  // the request that owns the decoders
};

}  // namespace zivo::platform
