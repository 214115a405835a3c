#pragma once

#include "host/services/voice/reply/reply_speech.h"
#include "platform/http/qt_http_client.h"
#include "testing/speech/fake_pcm_output.h"
#include "testing/speech/fake_reply_audio.h"

#include <QObject>
#include <QUrl>

#include <memory>
#include <optional>

namespace zivo::hostctl {

// The session's replies: the real reply speech over HTTP to the backend at
// `--base` (without one every request fails as a transport error), sounding
// through an output, file player and system voice in memory that the steps
// play out.
class SessionReply {
public:
    explicit SessionReply(std::optional<QUrl> base);
    ~SessionReply();

    host::VoiceReply* reply() { return &speech_; }
    // After the voice service is made: its endpoint becomes the base.
    void attach(host::ZivoVoice& voice);
    // The next `count` pieces of audio are heard: streamed blocks first, then
    // the whole file or the system voice's line.
    void played(int count);
    // Runs the event loop until no request is in flight (at most 10 s).
    void settle();

private:
    class Client final : public platform::HttpClient {
    public:
        explicit Client(bool reachable) : reachable_(reachable) {}
        std::unique_ptr<platform::HttpExchange> post(platform::HttpRequest request,
                                                     platform::HttpHandlers handlers) override;
        int inFlight = 0;

    private:
        bool reachable_;
        platform::QtHttpClient http_;
        QObject context_;
    };

    std::optional<QUrl> base_;
    Client http_;
    std::shared_ptr<platform::FakePcmOutput::State> output_ = std::make_shared<platform::FakePcmOutput::State>();
    platform::FakeFilePlayer filePlayer_;
    platform::FakeSystemVoice systemVoice_;
    host::ReplySpeech speech_;
};

// `--base`: an http address on 127.0.0.1 or localhost with a port; none when
// it is anything else.
std::optional<QUrl> loopbackBase(const QString& text);

}  // namespace zivo::hostctl
