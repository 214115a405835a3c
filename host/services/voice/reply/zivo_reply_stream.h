#pragma once

#include "platform/http/http_client.h"
#include "platform/speech/pcm_output.h"
#include "platform/timers/clock.h"

#include <QByteArray>
#include <QString>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace zivo::host {

// Plays one spoken reply while it is still arriving: one POST to the
// backend, 16-bit PCM cut into blocks as it comes (the first as soon as 50 ms
// are in, later ones at least 100 ms), each block played after the one
// before. It tells its owner when sound starts and, at most once, how the
// reply ended. Never reused.
class ZivoReplyStream {
public:
    // completed: every scheduled block was heard to the end; sentence: why it
    // failed, when known; unsupported: the backend has no such path (404).
    using Finish = std::function<void(bool completed, std::optional<QString> sentence, bool unsupported)>;

    ZivoReplyStream(platform::HttpClient& http, platform::HttpRequest request,
                    std::unique_ptr<platform::PcmOutput> output, const platform::Clock& clock);
    ~ZivoReplyStream();
    ZivoReplyStream(const ZivoReplyStream&) = delete;
    ZivoReplyStream& operator=(const ZivoReplyStream&) = delete;

    std::function<void()> onStart;
    Finish onFinish;

    // Sends the request; the owner sets the callbacks first.
    void start();
    // Stops at once; onFinish is not called, and nothing that arrives later
    // changes anything.
    void cancel();
    // The loudness (0…1) of the block now sounding; none before the first
    // plays, after the last or once done.
    std::optional<double> level() const;

    int sampleRate() const { return sampleRate_; }
    bool done() const { return done_; }
    bool started() const { return started_; }
    // Seconds of uptime.
    double requestedAt() const { return requestedAt_; }
    std::optional<double> firstByteAt() const { return firstByteAt_; }
    std::optional<double> playingAt() const { return playingAt_; }

private:
    void answered(int status, const QMap<QByteArray, QByteArray>& headers);
    void received(const QByteArray& chunk);
    void completed(const std::optional<QString>& transportError);
    void scheduleBlock(const QByteArray& bytes);
    void blockHeard();
    void finish(bool completed, std::optional<QString> sentence, bool unsupported);
    void silence();

    platform::HttpClient& http_;
    platform::HttpRequest request_;
    std::unique_ptr<platform::PcmOutput> output_;
    const platform::Clock& clock_;
    std::unique_ptr<platform::HttpExchange> exchange_;
    int sampleRate_ = 24000;
    QByteArray carry_;
    QByteArray errorBody_;
    int statusCode_ = 0;
    int scheduled_ = 0;
    int played_ = 0;
    std::vector<double> levels_;
    bool ended_ = false;
    bool done_ = false;
    bool started_ = false;
    double requestedAt_ = 0;
    std::optional<double> firstByteAt_;
    std::optional<double> playingAt_;
    // Block-heard callbacks hold this weakly: a stream that is gone hears nothing.
    std::shared_ptr<ZivoReplyStream*> self_;
};

// The sample rate announced by "X-Zivo-Sample-Rate": a whole decimal number
// greater than 0, without surrounding spaces; none otherwise.
std::optional<double> announcedSampleRate(const QByteArray& header);

}  // namespace zivo::host
