/*
 * Gives a session its reply side: HTTP requests to an optional loopback backend, and fake outputs
 * whose pieces are heard only when a step says so. Requests are counted while they are in flight,
 * and settle() pumps the event loop until the count falls to zero. Without a base address a
 * request is still answered, as a refused connection, so the service goes through its usual
 * failure path.
 */
#include "host/tools/hostctl/session_reply.h"

#include "host/services/voice/zivo_voice.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTimer>

namespace zivo::hostctl {

namespace {

// Counts itself in flight until it ends or is dropped.
class CountedExchange final : public platform::HttpExchange {
public:
    CountedExchange(int& inFlight, std::shared_ptr<bool> open) : inFlight_(inFlight), open_(std::move(open)) {}
    ~CountedExchange() override { cancel(); }
    void cancel() override {
        if (inner && *open_) inner->cancel();
        close();
    }
    void close() {
        // Finishing, cancelling and destruction can all lead here, and the shared flag lets only
        // the first lower the count.
        if (!*open_) return;
        *open_ = false;
        --inFlight_;
    }
    std::unique_ptr<platform::HttpExchange> inner;

private:
    int& inFlight_;
    std::shared_ptr<bool> open_;
};

}  // namespace

std::optional<QUrl> loopbackBase(const QString& text) {
    const QUrl url(text, QUrl::StrictMode);
    const bool loopback = url.host() == u"127.0.0.1" || url.host() == u"localhost";
    if (!url.isValid() || url.scheme() != u"http" || !loopback || url.port() < 1 || !url.userInfo().isEmpty() ||
        (!url.path().isEmpty() && url.path() != u"/"))
        return std::nullopt;
    return url;
}

std::unique_ptr<platform::HttpExchange> SessionReply::Client::post(platform::HttpRequest request,
                                                                   platform::HttpHandlers handlers) {
    ++inFlight;
    auto open = std::make_shared<bool>(true);
    auto exchange = std::make_unique<CountedExchange>(inFlight, open);
    CountedExchange* raw = exchange.get();
    if (!reachable_) {
        // Answers from the event loop, so the caller already holds the exchange when its handlers
        // run.
        QTimer::singleShot(0, &context_, [raw, open, handlers] {
            if (!*open) return;
            raw->close();
            if (handlers.response) handlers.response(0, {});
            if (handlers.finished) handlers.finished(QStringLiteral("Connection refused"));
        });
        return exchange;
    }
    platform::HttpHandlers counted = handlers;
    // The flag is shared because the exchange may be gone by now; raw is touched only while the
    // flag is true. Closing comes before the caller's handler, which may drop the exchange.
    counted.finished = [raw, open, finished = handlers.finished](std::optional<QString> error) {
        if (*open) raw->close();
        if (finished) finished(error);
    };
    exchange->inner = http_.post(std::move(request), std::move(counted));
    return exchange;
}

SessionReply::SessionReply(std::optional<QUrl> base)
    : base_(std::move(base)),
      http_(base_.has_value()),
      // The echo canceller's output plays the same pieces as the default one.
      speech_({&http_, [this] { return std::make_unique<platform::FakePcmOutput>(output_); }, &filePlayer_,
               &systemVoice_, [this] { return std::make_unique<platform::FakePcmOutput>(output_); }}) {
    systemVoice_.installed = {{"gmw/en", "en-GB", false, 1}, {"gmw/en+f2", "en-GB", true, 1}};
}

SessionReply::~SessionReply() = default;

void SessionReply::attach(host::ZivoVoice& voice) {
    speech_.attach(voice);
    if (base_) voice.setEndpoint(base_->toString(QUrl::StripTrailingSlash));
}

void SessionReply::played(int count) {
    for (int i = 0; i < count; ++i) {
        // Streamed audio is tried first, then a playing file, then the system voice. A count
        // beyond what is sounding does nothing.
        if (output_->hearNext()) continue;
        if (filePlayer_.sounding) {
            filePlayer_.end();
        } else if (systemVoice_.finished) {
            systemVoice_.end();
        }
    }
}

void SessionReply::settle() {
    QElapsedTimer waited;
    waited.start();
    QCoreApplication::processEvents();
    // The limit is 10 seconds of real time, not fake time, so a backend that never answers cannot
    // hang the session.
    while (http_.inFlight > 0 && waited.elapsed() < 10000)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 10);
}

}  // namespace zivo::hostctl
