#pragma once

#include "platform/http/http_client.h"

#include <memory>
#include <vector>

namespace zivo::platform {

// An HTTP client in memory: it records each POST and lets the test play the
// answer, piece by piece, through the request's handlers.
class FakeHttpClient final : public HttpClient {
public:
    struct Call {
        HttpRequest request;
        HttpHandlers handlers;
        bool cancelled = false;
        bool answered = false;

        // Each step does nothing once the request was cancelled.
        void respond(int status, QMap<QByteArray, QByteArray> headers = {}) {
            if (cancelled) return;
            answered = true;
            if (auto h = handlers.response) h(status, headers);
        }
        void send(const QByteArray& chunk) {
            if (cancelled) return;
            if (auto h = handlers.data) h(chunk);
        }
        void finish(std::optional<QString> transportError = std::nullopt) {
            if (cancelled) return;
            cancelled = true;
            if (auto h = handlers.finished) h(transportError);
        }
    };

    std::vector<std::shared_ptr<Call>> calls;

    std::unique_ptr<HttpExchange> post(HttpRequest request, HttpHandlers handlers) override {
        auto call = std::make_shared<Call>();
        call->request = std::move(request);
        call->handlers = std::move(handlers);
        calls.push_back(call);
        return std::make_unique<Exchange>(call);
    }

    Call& last() { return *calls.back(); }

private:
    struct Exchange final : HttpExchange {
        explicit Exchange(std::shared_ptr<Call> c) : call(std::move(c)) {}
        ~Exchange() override { cancel(); }
        void cancel() override { call->cancelled = true; }
        std::shared_ptr<Call> call;
    };
};

}  // namespace zivo::platform
