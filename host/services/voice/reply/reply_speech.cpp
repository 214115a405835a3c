/*
 * Turns a speech request into sound and tells the voice service when it starts, fails or ends. A
 * request with a voice is downloaded whole, then its timings are fetched, then it plays; other
 * requests stream. A cloud reply that fails before it sounds moves on to the system voice, except
 * a live one, which is reported as failed. Replies carry the playbackGeneration they began with,
 * and late results are dropped once that is no longer current. attach() has to come first, since
 * the rest reads its state through voice_.
 */
#include "host/services/voice/reply/reply_speech.h"

#include "channels/voice_channel.h"
#include "channels/voice_payloads.h"
#include "host/services/desktop/json_values.h"
#include "host/services/voice/listening_loop.h"
#include "host/services/voice/reply/backend_error.h"
#include "host/services/voice/rules/latency_line.h"
#include "host/services/voice/rules/mac_voice_pick.h"
#include "host/services/voice/zivo_voice.h"

#include <QJsonDocument>
#include <QJsonObject>

#include <cmath>

namespace zivo::host {

namespace {

namespace event = channels::voice::app_method;
namespace payload = channels::voice;
using namespace std::chrono_literals;

constexpr auto kReplyTimeout = 30s;
// Short because the MP3 is already downloaded and waits for this answer before it plays.
constexpr auto kAlignmentTimeout = 3s;
constexpr auto kPrewarmTimeout = 2s;
// Measured against the clock's uptime(), hence a plain number rather than a duration.
constexpr double kPrewarmEvery = 30;
constexpr float kBuddyRate = 0.52f;
constexpr double kDefaultRate = 0.5;
const QString kUnavailable = QStringLiteral("ElevenLabs unavailable");
const QString kCouldNotPlay = QStringLiteral("Could not play ElevenLabs audio");
const QString kSpeakingCloud = QString::fromUtf8(channels::voice::kSpeakingCloudText);
const QString kSpeakingSystem = QStringLiteral("Speaking · system voice");
// Appended to a reason, hence the leading space.
const QString kFallback = QStringLiteral(" Using system voice instead.");

platform::HttpRequest postJson(const QUrl& url, const QByteArray& body, std::chrono::milliseconds timeout) {
    return {url, body, {{QByteArrayLiteral("Content-Type"), QByteArrayLiteral("application/json")}}, timeout};
}

}  // namespace

// QJsonObject sorts its keys, so the order written here is not the order sent: voice "v", text
// "Hi" and false give {"private":false,"text":"Hi","voice":"v"}.
QByteArray speechBody(const QString& voice, const QString& text, bool privateText) {
    return QJsonDocument(QJsonObject{{QStringLiteral("voice"), voice},
                                     {QStringLiteral("text"), text},
                                     {QStringLiteral("private"), privateText}})
        .toJson(QJsonDocument::Compact);
}

// Callbacks hold self_ weakly and reach this object through it, so they find nothing once it is
// destroyed. It is the last member declared and therefore the first destroyed, before the stream
// and the fetches.
ReplySpeech::ReplySpeech(ReplySpeechParts parts)
    : parts_(std::move(parts)), self_(std::make_shared<ReplySpeech*>(this)) {}

// The file player and system voice are not owned and may outlive this object, so they are told to
// stop rather than left talking.
ReplySpeech::~ReplySpeech() {
    if (stream_) stream_->cancel();
    if (parts_.filePlayer) parts_.filePlayer->stop();
    if (parts_.systemVoice) parts_.systemVoice->stop();
}

void ReplySpeech::attach(ZivoVoice& voice) {
    voice_ = &voice;
    scheduler_ = std::make_unique<platform::Scheduler>(voice.timers());
}

// Both parts are needed: the generation tells one reply from the next, and responding tells
// whether that reply is still going on.
bool ReplySpeech::current(int generation) const {
    return voice_->state().playbackGeneration == generation && voice_->state().responding;
}

// The endpoint and path are joined as text and then checked. An endpoint of "localhost:8000" is
// refused, because "localhost" is read as the scheme and no host is left.
std::optional<QUrl> ReplySpeech::address(const QString& path) const {
    const QUrl url(voice_->state().endpoint + path, QUrl::StrictMode);
    const QString scheme = url.scheme();
    if (!url.isValid() || url.host().isEmpty() || (scheme != QLatin1String("http") && scheme != QLatin1String("https")))
        return std::nullopt;
    return url;
}

void ReplySpeech::start(const SpeechRequest& request) {
    const int generation = voice_->state().playbackGeneration;
    // A line with its own voice needs the whole file, since its character timings are fetched
    // separately and must be there before playback starts.
    if (request.voice) {
        downloadReply(request.text, request.privateText, request.voice, generation);
    } else {
        streamReply(request.text, request.privateText, generation, request.liveId);
    }
}

void ReplySpeech::streamReply(const QString& text, bool privateText, int generation,
                              const std::optional<QString>& liveId) {
    // A live reply is named by its id alone; the body then carries neither text nor voice.
    const std::optional<QUrl> url = address(liveId ? QStringLiteral("/speech/live") : QStringLiteral("/speech/stream"));
    if (!url) {
        macVoiceFallback(QStringLiteral("Invalid backend address"));
        return;
    }
    const QByteArray body =
        liveId ? QJsonDocument(QJsonObject{{QStringLiteral("id"), *liveId}}).toJson(QJsonDocument::Compact)
               : speechBody(voice_->state().choice, text, privateText);
    // The old stream leaves stream_ before the new one takes its place, so a late callback from it
    // no longer matches and is ignored.
    retireStream();
    // With echo cancellation on a running microphone the reply plays through
    // the canceller, so barge-in can listen over it.
    const ListeningLoop* loop = voice_->listeningLoop();
    // Kept in a field because sharesEngine() has to answer for this stream later, when the
    // microphone or the settings may have changed.
    streamShared_ = parts_.listeningOutputs && voice_->state().voiceProcessing && loop && loop->engineRunning();
    stream_ = std::make_unique<ZivoReplyStream>(*parts_.http, postJson(*url, body, kReplyTimeout),
                                                streamShared_ ? parts_.listeningOutputs() : parts_.outputs(),
                                                voice_->clock());
    ZivoReplyStream* stream = stream_.get();
    // A copy for streamFinished(), which runs after the caller's request may be gone.
    const SpeechRequest request{text, false, privateText, std::nullopt, std::nullopt, liveId};
    std::weak_ptr<ReplySpeech*> weak = self_;
    stream->onStart = [weak, stream, live = liveId.has_value()] {
        const auto self = weak.lock();
        // The captured pointer is compared before it is used: a stream that was cancelled or
        // replaced must not change the status or arm barge-in for the reply after it.
        if (!self || (*self)->stream_.get() != stream) return;
        (*self)->voice_->emitStatus(kSpeakingCloud);
        (*self)->logLatency(*stream, live);
        (*self)->voice_->armBargeIn();
    };
    stream->onFinish = [weak, stream, generation, request](bool completed, std::optional<QString> sentence,
                                                           bool unsupported) {
        if (const auto self = weak.lock())
            (*self)->streamFinished(stream, generation, request, completed, sentence, unsupported);
    };
    stream->start();
}

// Decides what follows a stream. One that completed, or broke off after sounding, just ends the
// reply, since starting over would repeat words already heard. One that failed in silence is
// downloaded whole if streaming is unsupported, and otherwise read by the system voice. A silent
// live failure is only reported before the reply ends.
void ReplySpeech::streamFinished(ZivoReplyStream* stream, int generation, const SpeechRequest& request, bool completed,
                                 const std::optional<QString>& sentence, bool unsupported) {
    if (stream_.get() != stream || !current(generation)) return;
    const bool sounded = stream->started();
    retireStream();
    if (!completed && !sounded) {
        if (!request.liveId) {
            if (unsupported) {
                // The generation is passed on unchanged, so the download counts as the same reply
                // and one cancel ends both.
                downloadReply(request.text, request.privateText, std::nullopt, generation);
            } else {
                macVoiceFallback(sentence.value_or(kUnavailable));
            }
            return;
        }
        voice_->send(event::kLiveSpeechFailed, sentence ? engine::EncodableValue(*sentence) : engine::EncodableValue());
    }
    voice_->finishedSpeaking();
}

void ReplySpeech::retireStream() {
    if (!stream_) return;
    // The stream may be calling from inside itself: it goes on a later turn.
    retired_ = std::move(stream_);
    // If this object is destroyed before that turn, retired_ goes with it and the task finds
    // nothing to do.
    scheduler_->after(0us, [weak = std::weak_ptr<ReplySpeech*>(self_)] {
        if (const auto self = weak.lock()) (*self)->retired_.reset();
    });
}

// Collects status and body, then calls done once the exchange ends. The caller must store the
// returned Fetch, as its exchange lives inside it and the callbacks hold it only weakly; letting
// go of it drops the request and done is not called. A strong capture would make the Fetch and its
// exchange keep each other alive.
std::shared_ptr<ReplySpeech::Fetch> ReplySpeech::fetch(const QUrl& url, const QByteArray& body,
                                                       std::chrono::milliseconds timeout,
                                                       std::function<void(const Fetch&)> done) {
    auto fetch = std::make_shared<Fetch>();
    std::weak_ptr<Fetch> weak = fetch;
    fetch->exchange =
        parts_.http->post(postJson(url, body, timeout), {[weak](int status, const QMap<QByteArray, QByteArray>&) {
                                                             if (const auto f = weak.lock()) f->status = status;
                                                         },
                                                         [weak](const QByteArray& chunk) {
                                                             if (const auto f = weak.lock()) f->body.append(chunk);
                                                         },
                                                         [weak, done = std::move(done)](std::optional<QString> error) {
                                                             const auto f = weak.lock();
                                                             if (!f) return;
                                                             // Only a transport error sets this. A 404 with a
                                                             // body leaves it false, so callers check the status
                                                             // as well.
                                                             f->failed = error.has_value();
                                                             // Kept alive while its owner lets go of it.
                                                             const std::shared_ptr<Fetch> keep = f;
                                                             done(*keep);
                                                         }});
    return fetch;
}

// With a voice, playback waits for the timings. Without one, after an unsupported stream, the
// user's chosen voice is used and the file plays at once.
void ReplySpeech::downloadReply(const QString& text, bool privateText, const std::optional<QString>& voice,
                                int generation) {
    const std::optional<QUrl> url = address(QStringLiteral("/speech/reply"));
    if (!url) {
        macVoiceFallback(QStringLiteral("Invalid backend address"));
        return;
    }
    const QByteArray body = speechBody(voice.value_or(voice_->state().choice), text, privateText);
    download_ = fetch(*url, body, kReplyTimeout, [this, generation, text, privateText, voice](const Fetch& answer) {
        if (!current(generation)) return;
        // The answer stays readable after this, because fetch() holds the Fetch until the callback
        // returns.
        download_.reset();
        // An empty body counts as a failure even with status 200, since there is nothing to play.
        const bool success = !answer.failed && answer.status == 200 && !answer.body.isEmpty();
        if (!success) {
            macVoiceFallback(backendErrorSentence(answer.body).value_or(kUnavailable));
            return;
        }
        if (!voice) {
            play(answer.body);
            return;
        }
        // The MP3 is copied into the callback because the Fetch that holds it is gone by the time
        // the timings arrive.
        fetchAlignment(*voice, text, privateText,
                       [this, generation, mp3 = answer.body](std::optional<engine::EncodableValue> timings) {
                           // Checked again because the reply may have been cancelled while the
                           // timings were on their way.
                           if (!current(generation)) return;
                           // Stored before play(), which sends the timings out with the start of
                           // the line.
                           voice_->setBuddyAlignment(std::move(timings));
                           play(mp3);
                       });
    });
}

// Calls done with nothing on a bad address, a timeout, a status other than 200 or an answer that
// is not a JSON object, so missing timings do not stop the line from playing.
void ReplySpeech::fetchAlignment(const QString& voice, const QString& text, bool privateText,
                                 std::function<void(std::optional<engine::EncodableValue>)> done) {
    const std::optional<QUrl> url = address(QStringLiteral("/speech/alignment"));
    if (!url) {
        done(std::nullopt);
        return;
    }
    alignment_ = fetch(*url, speechBody(voice, text, privateText), kAlignmentTimeout,
                       [this, done = std::move(done)](const Fetch& answer) {
                           alignment_.reset();
                           std::optional<engine::EncodableValue> timings;
                           const QJsonDocument document = QJsonDocument::fromJson(answer.body);
                           if (!answer.failed && answer.status == 200 && document.isObject())
                               timings = desktop::fromJson(document.object().value(QStringLiteral("alignment")));
                           done(std::move(timings));
                       });
}

// Starts the file and returns; the two callbacks later report its end or an interruption. An
// interrupted file is read again by the system voice from the beginning, while a missing player or
// a refused file goes there straight away.
void ReplySpeech::play(const QByteArray& mp3) {
    platform::FilePlayer* player = parts_.filePlayer;
    std::weak_ptr<ReplySpeech*> weak = self_;
    const int generation = voice_->state().playbackGeneration;
    const bool started =
        player && player->play(mp3, {[weak, generation] {
                                         const auto self = weak.lock();
                                         if (!self || !(*self)->current(generation)) return;
                                         (*self)->fileSounding_ = false;
                                         (*self)->voice_->finishedSpeaking();
                                     },
                                     [weak, generation](const QString&) {
                                         const auto self = weak.lock();
                                         if (!self || !(*self)->current(generation)) return;
                                         (*self)->fileSounding_ = false;
                                         (*self)->macVoiceFallback(QStringLiteral("ElevenLabs playback interrupted"));
                                     }});
    if (!started) {
        macVoiceFallback(kCouldNotPlay);
        return;
    }
    fileSounding_ = true;
    // No rate is given, because the file's pace is described by its timings.
    buddySpeechStarted(std::nullopt);
    voice_->emitStatus(kSpeakingCloud);
}

void ReplySpeech::macVoiceFallback(const QString& reason) {
    voice_->send(event::kVoiceError, reason + kFallback);
    speakOnMac(voice_->state().spokenText);
}

// The words come from the service's spokenText, the same text that buddySpeechStarted() reports.
void ReplySpeech::speakOnMac(const QString&) {
    voice_->emitStatus(kSpeakingSystem);
    platform::SystemUtterance utterance;
    utterance.text = voice_->state().spokenText;
    bool female = false;
    // The two genders default differently: an empty speechGender counts as male and gets pitch
    // 1.3, while an empty choiceGender counts as female.
    if (voice_->state().speechVoice) {
        female = voice_->state().speechGender == QLatin1String("female");
        utterance.pitch = female ? 1.2 : 1.3;
        utterance.rate = kBuddyRate;
        // Any stored timings belong to the cloud recording and would not match the system voice;
        // the rate is sent in their place.
        voice_->setBuddyAlignment(std::nullopt);
    } else {
        female = voice_->state().choiceGender != QLatin1String("male");
        utterance.rate = kDefaultRate;
    }
    const int generation = voice_->state().playbackGeneration;
    std::weak_ptr<ReplySpeech*> weak = self_;
    if (parts_.systemVoice) {
        std::vector<voice::ZivoMacVoicePick::Candidate> candidates;
        for (const platform::SystemVoiceInfo& info : parts_.systemVoice->voices())
            candidates.push_back({info.identifier, info.language, info.female, info.quality});
        // When no candidate fits, the voice identifier stays empty.
        utterance.voice = voice::ZivoMacVoicePick::best(candidates, female).value_or(QString());
        parts_.systemVoice->speak(utterance, [weak, generation] {
            const auto self = weak.lock();
            if (self && (*self)->current(generation)) (*self)->voice_->finishedSpeaking();
        });
    } else {
        // Nothing to say it with: the line ends on the next turn.
        scheduler_->after(0us, [weak, generation] {
            const auto self = weak.lock();
            if (self && (*self)->current(generation)) (*self)->voice_->finishedSpeaking();
        });
    }
    // Passing through float gives the reported number single precision: 0.52 goes out as about
    // 0.51999998.
    buddySpeechStarted(static_cast<double>(static_cast<float>(utterance.rate)));
}

// Only lines in a buddy voice are announced. A file is sent with its timings, if they came, and no
// rate; the system voice with a rate and no timings.
void ReplySpeech::buddySpeechStarted(std::optional<double> rate) {
    if (!voice_->state().speechVoice) return;
    voice_->send(event::kBuddySpeech, payload::BuddySpeech{QStringLiteral("start"), voice_->state().spokenText,
                                                           voice_->state().buddyAlignment, rate}
                                          .toMap());
}

// Ends whatever is under way, and does nothing for parts that are idle or absent. It does not call
// finishedSpeaking() itself, so the caller settles the service's state. A running prewarm is left
// alone, as it belongs to no reply.
void ReplySpeech::cancel() {
    if (download_) download_->exchange.reset();
    download_.reset();
    if (alignment_) alignment_->exchange.reset();
    alignment_.reset();
    // Retiring only deletes the stream on a later turn, so it is cancelled first to end it now.
    if (stream_) stream_->cancel();
    retireStream();
    if (parts_.filePlayer) parts_.filePlayer->stop();
    fileSounding_ = false;
    if (parts_.systemVoice) parts_.systemVoice->stop();
}

void ReplySpeech::prewarm() {
    const double now = voice_->clock().uptime();
    // The flag lets the first call through: at an uptime of 12, 12 − 0 is within 30 and would
    // otherwise be skipped. After a prewarm at 100, calls up to 130 do nothing.
    if (prewarmed_ && now - lastPrewarm_ <= kPrewarmEvery) return;
    const std::optional<QUrl> url = address(QStringLiteral("/speech/prewarm"));
    // Returning before the time is noted means a corrected address can be warmed up at once.
    if (!url) return;
    prewarmed_ = true;
    lastPrewarm_ = now;
    const QByteArray body =
        QJsonDocument(QJsonObject{{QStringLiteral("voice"), voice_->state().choice}}).toJson(QJsonDocument::Compact);
    // The answer is not looked at; its arrival only releases the request.
    warmUp_ = fetch(*url, body, kPrewarmTimeout, [this](const Fetch&) { warmUp_.reset(); });
}

// Gives nothing while the system voice speaks, since no level is read from it.
std::optional<double> ReplySpeech::outputLevel() const {
    if (stream_) {
        if (const std::optional<double> level = stream_->level()) return level;
    }
    if (parts_.filePlayer && parts_.filePlayer->playing()) {
        // Decibels become an amplitude, tripled and capped at 1: −20 dB gives 0.1 × 3 = 0.3, and
        // −6 dB gives about 1.5, which is cut to 1.
        if (const std::optional<double> power = parts_.filePlayer->averagePower())
            return std::min(std::pow(10.0, *power / 20) * 3, 1.0);
    }
    return std::nullopt;
}

// Called when a stream begins to sound, so its three times can be read together with the listening
// loop's delivery.
void ReplySpeech::logLatency(const ZivoReplyStream& stream, bool live) {
    voice::ReplyTimes times;
    if (ListeningLoop* loop = voice_->listeningLoop()) {
        times.deliveredSilence = loop->deliveredSilence();
        // Each delivery is timed once: a later reply finds it taken.
        if (loop->deliveredAt() != loggedDeliveredAt_) times.deliveredAt = loop->deliveredAt();
        // Both sides of the comparison above are the same stored number, so exact equality is
        // enough. The field starts at 0, so a delivery time still at 0 is left out too.
        loggedDeliveredAt_ = loop->deliveredAt();
    }
    times.requestedAt = stream.requestedAt();
    times.firstByteAt = stream.firstByteAt();
    times.playingAt = stream.playingAt();
    voice_->log(voice::latencyLine(times, live));
}

}  // namespace zivo::host
