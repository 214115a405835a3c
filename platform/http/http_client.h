#pragma once

#include <QByteArray>
#include <QMap>
#include <QString>
#include <QUrl>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

namespace zivo::platform {

struct HttpRequest {
    QUrl url;
    QByteArray body;
    std::vector<std::pair<QByteArray, QByteArray>> headers;
    // The longest wait for the next bit of the answer.
    std::chrono::milliseconds timeout{30000};
};

// What one request hears back, always on the event loop and in this order:
// `response` once (status 0 when no HTTP answer came; header names in lower
// case), `data` for each piece of the body as it arrives, `finished` once
// (with a transport error when the request failed on the way, never for a
// mere HTTP error status).
struct HttpHandlers {
    std::function<void(int status, const QMap<QByteArray, QByteArray>& headers)> response;
    std::function<void(const QByteArray& chunk)> data;
    std::function<void(std::optional<QString> transportError)> finished;
};

// One request in flight. Dropping it cancels it; no handler runs afterwards.
class HttpExchange {
public:
    virtual ~HttpExchange() = default;
    virtual void cancel() = 0;
};

class HttpClient {
public:
    virtual ~HttpClient() = default;
    // Sends a POST at once and reports through the handlers.
    virtual std::unique_ptr<HttpExchange> post(HttpRequest request, HttpHandlers handlers) = 0;
};

}  // namespace zivo::platform
