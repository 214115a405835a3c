#pragma once

#include "host/services/voice/reply/zivo_reply_stream.h"
#include "host/services/voice/voice_parts.h"
#include "platform/http/http_client.h"
#include "platform/speech/file_player.h"
#include "platform/speech/pcm_output.h"
#include "platform/speech/system_voice.h"
#include "platform/timers/scheduler.h"

#include <functional>
#include <memory>
#include <optional>

namespace zivo::host {

class ZivoVoice;

struct ReplySpeechParts {
    platform::HttpClient* http = nullptr;
    // A fresh output for each streamed reply.
    std::function<std::unique_ptr<platform::PcmOutput>()> outputs;
    platform::FilePlayer* filePlayer = nullptr;
    platform::SystemVoice* systemVoice = nullptr;
    // A fresh output through the listening microphone's echo canceller; when
    // missing, streamed replies never share the listening engine.
    std::function<std::unique_ptr<platform::PcmOutput>()> listeningOutputs;
};

// How the voice service's replies sound: the backend's PCM streamed as it
// arrives (a live answer or a whole text), the whole MP3 file with its
// character timings for a line in a buddy voice, and the system voice when
// the cloud voice fails or the text must stay on this computer.
class ReplySpeech final : public VoiceReply {
public:
    explicit ReplySpeech(ReplySpeechParts parts);
    ~ReplySpeech() override;

    // The service whose reply this is; before any reply.
    void attach(ZivoVoice& voice);

    void start(const SpeechRequest& request) override;
    void speakOnMac(const QString& text) override;
    void cancel() override;
    void prewarm() override;
    bool sharesEngine() const override { return stream_ && streamShared_; }

    // The loudness (0…1) of what the reply sounds now, for the HUD's output
    // meter: the stream's block, else the whole file's meter.
    std::optional<double> outputLevel() const override;
    const ZivoReplyStream* stream() const { return stream_.get(); }

private:
    void streamReply(const QString& text, bool privateText, int generation, const std::optional<QString>& liveId);
    void streamFinished(ZivoReplyStream* stream, int generation, const SpeechRequest& request, bool completed,
                        const std::optional<QString>& sentence, bool unsupported);
    void downloadReply(const QString& text, bool privateText, const std::optional<QString>& voice, int generation);
    void fetchAlignment(const QString& voice, const QString& text, bool privateText,
                        std::function<void(std::optional<engine::EncodableValue>)> done);
    void play(const QByteArray& mp3);
    void macVoiceFallback(const QString& reason);
    void buddySpeechStarted(std::optional<double> rate);
    void logLatency(const ZivoReplyStream& stream, bool live);
    // The service's reply is still the one `generation` started.
    bool current(int generation) const;
    // An address on the backend, or none when it is not a valid one.
    std::optional<QUrl> address(const QString& path) const;
    // Drops the stream once the turn of the loop it may be calling from ends.
    void retireStream();

    // A POST to the backend whose whole answer is read.
    struct Fetch {
        int status = 0;
        QByteArray body;
        bool failed = false;
        std::unique_ptr<platform::HttpExchange> exchange;
    };
    std::shared_ptr<Fetch> fetch(const QUrl& url, const QByteArray& body, std::chrono::milliseconds timeout,
                                 std::function<void(const Fetch&)> done);

    ReplySpeechParts parts_;
    ZivoVoice* voice_ = nullptr;
    std::unique_ptr<platform::Scheduler> scheduler_;
    std::unique_ptr<ZivoReplyStream> stream_;
    std::unique_ptr<ZivoReplyStream> retired_;
    std::shared_ptr<Fetch> download_;
    std::shared_ptr<Fetch> alignment_;
    std::shared_ptr<Fetch> warmUp_;
    bool streamShared_ = false;  // stream_ plays on the listening engine
    bool fileSounding_ = false;
    double lastPrewarm_ = 0;
    bool prewarmed_ = false;
    // The delivery time the latency log has already reported.
    double loggedDeliveredAt_ = 0;
    std::shared_ptr<ReplySpeech*> self_;
};

// The JSON body of a speech request.
QByteArray speechBody(const QString& voice, const QString& text, bool privateText);

}  // namespace zivo::host
