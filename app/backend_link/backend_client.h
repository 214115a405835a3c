#pragma once

#include "app/base/json_value.h"

#include <QCoro/QCoroTask>
#include <QString>
#include <QUrl>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>

class QNetworkAccessManager;

namespace zivo::assistant {

struct BackendLimits {
    std::chrono::milliseconds connect{3000};
    std::chrono::milliseconds request{5000};  // each phase of an ordinary request
    std::chrono::milliseconds turn{90000};    // each phase of a turn's requests
};

// Receives every stream line of a turn that is not its result, in arrival order.
using StreamListener = std::function<void(const Json& line)>;

// The app's one client of the local backend. Every path is appended to the
// base address unchanged. Failures are BackendTransportFailure (no answer, or
// an unreadable one) or PlainFailure (the backend refused, with its sentence).
class BackendClient {
public:
    static constexpr const char* kDefaultBase = "http://127.0.0.1:8766";

    explicit BackendClient(QUrl base = QUrl(QString::fromLatin1(kDefaultBase)), BackendLimits limits = {});
    ~BackendClient();
    BackendClient(const BackendClient&) = delete;
    BackendClient& operator=(const BackendClient&) = delete;

    const QUrl& base() const { return base_; }
    const BackendLimits& limits() const { return limits_; }

    // GET without a body, POST with one; the decoded object of a 200 answer.
    QCoro::Task<Json> request(QString path, std::optional<Json> body = std::nullopt);
    QCoro::Task<Json> requestWithin(QString path, std::optional<Json> body, std::chrono::milliseconds timeout);

    // One streamed exchange: the result line's object (without its `type`).
    // A refused status or an unreadable stream repeats the exchange once on
    // the plain path without the extras; a missing connection, a time-out and
    // a stream that ends without a result do not.
    QCoro::Task<Json> assist(QString streamPath, QString fallbackPath, Json body, Json extras, StreamListener listener);

    // Cuts every open exchange; later requests fail as unreachable.
    void close();

    // What the background helper knows. While a refusal is set nothing is
    // sent: every request fails at once with BackendUnavailable and that
    // sentence. While an absence sentence is set, a request that finds
    // nothing at the backend's address fails with BackendUnavailable and it.
    void setRefusal(std::optional<QString> sentence) { refusal_ = std::move(sentence); }
    void setAbsence(std::optional<QString> sentence) { absence_ = std::move(sentence); }

    // Told of every request as it is sent (method, path, body or nothing),
    // for the developer's tools.
    using RequestObserver =
        std::function<void(const QString& method, const QString& path, const std::optional<Json>& body)>;
    void setRequestObserver(RequestObserver observer) { observer_ = std::move(observer); }
    // Told of every result a streamed exchange answers.
    using ResultObserver = std::function<void(const Json& result)>;
    void setResultObserver(ResultObserver observer) { resultObserver_ = std::move(observer); }

private:
    struct Exchange;

    std::shared_ptr<Exchange> open(const QString& path, const std::optional<Json>& body,
                                   std::chrono::milliseconds headLimit, std::chrono::milliseconds bodyLimit);
    QCoro::Task<Json> streamed(QString path, Json body, StreamListener listener);
    QCoro::Task<Json> plainRequest(QString path, std::optional<Json> body, std::chrono::milliseconds timeout);
    // Throws the absence sentence for a backend that is not there, else
    // the failure itself.
    [[noreturn]] void rethrowAbsent(std::exception_ptr failure) const;

    QUrl base_;
    QString baseText_;
    BackendLimits limits_;
    std::unique_ptr<QNetworkAccessManager> network_;
    std::vector<std::weak_ptr<Exchange>> open_;
    bool closed_ = false;
    std::optional<QString> refusal_;
    std::optional<QString> absence_;
    RequestObserver observer_;
    ResultObserver resultObserver_;
};

}  // namespace zivo::assistant
