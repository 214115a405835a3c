/*
 * Sends JSON requests to the local backend over HTTP and turns what comes back into an object or a
 * typed failure. A call opens an Exchange, which holds the reply and its timers; the coroutine
 * then alternates between waiting for activity and reading bytes until the reply has finished. A
 * turn tries the stream path first and repeats on the plain path when the stream is refused or
 * unreadable. The client keeps only weak references to exchanges, so close() can abort them while
 * their coroutines own them.
 */
#include "app/backend_link/backend_client.h"

#include "app/backend_link/backend_failure.h"
#include "app/backend_link/ndjson_reader.h"

#include <QNetworkAccessManager>
#include <QNetworkProxy>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPointer>
#include <QTimer>

#include <coroutine>

namespace zivo::assistant {

using Kind = BackendTransportFailure::Kind;

// One request in flight with its three limits: connecting, the answer's head,
// and (from the head on) its body. Its timers are children of the reply, so
// they go with it.
struct BackendClient::Exchange {
    QPointer<QNetworkReply> reply;
    // Set before the abort that ends the reply, as close() does with cut. Qt reports both aborts
    // as a cancelled operation, so these flags are what tells a time-out from a closed client.
    bool timedOut = false;
    bool cut = false;
    bool headSeen = false;

    // The connect and head limits start together; the body limit starts when the head arrives.
    // With 5 s for head and body, an answer may take almost 10 s in total.
    Exchange(QNetworkReply* r, std::chrono::milliseconds connectLimit, std::chrono::milliseconds headLimit,
             std::chrono::milliseconds bodyLimit)
        : reply(r) {
        auto* connectTimer = startTimer(connectLimit);
        auto* headTimer = startTimer(headLimit);
        auto* bodyTimer = new QTimer(r);
        bodyTimer->setSingleShot(true);
        bodyTimer->callOnTimeout(r, [this] { giveUp(); });
        QObject::connect(r, &QNetworkReply::requestSent, connectTimer, &QTimer::stop);
        QObject::connect(r, &QNetworkReply::metaDataChanged, r, [this, connectTimer, headTimer, bodyTimer, bodyLimit] {
            // metaDataChanged can come more than once, and a second run would restart the body
            // limit.
            if (headSeen) return;
            headSeen = true;
            connectTimer->stop();
            headTimer->stop();
            bodyTimer->start(bodyLimit);
        });
    }

    ~Exchange() {
        if (!reply) return;
        // Disconnecting comes first because abort() emits finished at once, which would otherwise
        // run handlers into an exchange that is going away.
        reply->disconnect();
        if (!reply->isFinished()) reply->abort();
        reply->deleteLater();
    }

    QTimer* startTimer(std::chrono::milliseconds limit) {
        auto* timer = new QTimer(reply.data());
        timer->setSingleShot(true);
        timer->callOnTimeout(reply.data(), [this] { giveUp(); });
        timer->start(limit);
        return timer;
    }

    void giveUp() {
        timedOut = true;
        if (reply) reply->abort();
    }

    bool finished() const { return !reply || reply->isFinished(); }

    // Resumes once the reply has bytes to read or has finished. The coroutine
    // goes on from the event loop, never inside the reply's own signal.
    auto activity() {
        struct Awaiter {
            Exchange& exchange;
            QMetaObject::Connection onRead;
            QMetaObject::Connection onFinish;

            bool await_ready() const { return exchange.finished() || exchange.reply->bytesAvailable() > 0; }
            void await_suspend(std::coroutine_handle<> handle) {
                QNetworkReply* r = exchange.reply.data();
                auto resume = [this, handle, r] {
                    // Both connections go at the first signal, since finished can follow readyRead
                    // and a coroutine handle may be resumed only once per suspension.
                    QObject::disconnect(onRead);
                    QObject::disconnect(onFinish);
                    QMetaObject::invokeMethod(
                        r, [handle] { handle.resume(); }, Qt::QueuedConnection);
                };
                onRead = QObject::connect(r, &QNetworkReply::readyRead, r, resume);
                onFinish = QObject::connect(r, &QNetworkReply::finished, r, resume);
            }
            void await_resume() const {
                if (!exchange.reply) throw BackendTransportFailure(Kind::NoConnection, QStringLiteral("client closed"));
            }
        };
        return Awaiter{*this, {}, {}};
    }

    QByteArray readAvailable() { return reply && reply->isOpen() ? reply->readAll() : QByteArray(); }

    int status() const { return reply ? reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt() : 0; }

    // After the reply finished: the failure it ended with, if any. A refusal
    // status is an answer here, not a failure.
    void throwIfFailed() const {
        if (cut || !reply) throw BackendTransportFailure(Kind::NoConnection, QStringLiteral("client closed"));
        if (timedOut) throw BackendTransportFailure(Kind::TimedOut, QStringLiteral("time-out"));
        const auto error = reply->error();
        if (error == QNetworkReply::NoError) return;
        // Qt reports refusal statuses as errors: 400 as ProtocolInvalidOperationError, 404 as
        // ContentNotFoundError, 503 as ServiceUnavailableError. ContentReSendError sits inside the
        // range but means a failed resend, not a status.
        const bool statusError =
            (error >= QNetworkReply::ContentAccessDenied && error <= QNetworkReply::UnknownContentError &&
             error != QNetworkReply::ContentReSendError) ||
            error == QNetworkReply::ProtocolInvalidOperationError ||
            (error >= QNetworkReply::InternalServerError && error <= QNetworkReply::UnknownServerError);
        if (statusError && headSeen && status() > 0) return;
        const QString detail = reply->errorString();
        switch (error) {
            case QNetworkReply::ConnectionRefusedError:
            case QNetworkReply::RemoteHostClosedError:
            case QNetworkReply::HostNotFoundError:
            case QNetworkReply::OperationCanceledError:
            case QNetworkReply::TemporaryNetworkFailureError:
            case QNetworkReply::NetworkSessionFailedError:
            case QNetworkReply::UnknownNetworkError:
                throw BackendTransportFailure(Kind::NoConnection, detail);
            case QNetworkReply::TimeoutError:
                throw BackendTransportFailure(Kind::TimedOut, detail);
            // Protocol lets assist() fall back to the plain path, so moving an error code between
            // these cases changes whether a turn is repeated.
            default:
                throw BackendTransportFailure(Kind::Protocol, detail);
        }
    }
};

namespace {

QByteArray jsonBytes(const Json& value) {
    const std::string text = value.dump();
    return QByteArray(text.data(), qsizetype(text.size()));
}

// A plain-path answer: strict UTF-8 JSON that must be an object, read before
// the status is looked at.
Json decodedObject(const QByteArray& body) {
    // Parsing without exceptions gives a discarded value for bad input, an empty body included. A
    // valid "[1]" is still Malformed, because callers look up keys in the answer.
    Json value = Json::parse(body.begin(), body.end(), nullptr, false);
    if (value.is_discarded() || !value.is_object()) {
        throw BackendTransportFailure(Kind::Malformed, QStringLiteral("the answer is not a JSON object"));
    }
    return value;
}

}  // namespace

BackendClient::BackendClient(QUrl base, BackendLimits limits)
    : base_(std::move(base)),
      baseText_(base_.toString(QUrl::StripTrailingSlash)),
      limits_(limits),
      network_(std::make_unique<QNetworkAccessManager>()) {
    // The backend is on this machine: no proxy, and no redirect is followed.
    network_->setProxy(QNetworkProxy::NoProxy);
    network_->setRedirectPolicy(QNetworkRequest::ManualRedirectPolicy);
}

BackendClient::~BackendClient() {
    close();
}

void BackendClient::close() {
    // Set before the aborts, so that nothing they set off can open a new exchange.
    closed_ = true;
    auto exchanges = std::move(open_);
    open_.clear();
    for (const auto& weak : exchanges) {
        if (auto exchange = weak.lock()) {
            exchange->cut = true;
            if (exchange->reply && !exchange->reply->isFinished()) exchange->reply->abort();
        }
    }
}

std::shared_ptr<BackendClient::Exchange> BackendClient::open(const QString& path, const std::optional<Json>& body,
                                                             std::chrono::milliseconds headLimit,
                                                             std::chrono::milliseconds bodyLimit) {
    if (closed_) throw BackendTransportFailure(Kind::NoConnection, QStringLiteral("client closed"));
    if (refusal_) throw BackendUnavailable(*refusal_);
    if (observer_) observer_(body ? QStringLiteral("POST") : QStringLiteral("GET"), path, body);
    QNetworkRequest request(QUrl(baseText_ + path));
    request.setAttribute(QNetworkRequest::Http2AllowedAttribute, false);
    QNetworkReply* reply = nullptr;
    if (body) {
        const QByteArray bytes = jsonBytes(*body);
        request.setHeader(QNetworkRequest::ContentTypeHeader, QByteArrayLiteral("application/json; charset=utf-8"));
        request.setHeader(QNetworkRequest::ContentLengthHeader, bytes.size());
        reply = network_->post(request, bytes);
    } else {
        reply = network_->get(request);
    }
    auto exchange = std::make_shared<Exchange>(reply, limits_.connect, headLimit, bodyLimit);
    // Exchanges die with their coroutines and leave expired entries; clearing them here keeps the
    // list from growing over a long run.
    std::erase_if(open_, [](const std::weak_ptr<Exchange>& weak) { return weak.expired(); });
    open_.push_back(exchange);
    return exchange;
}

QCoro::Task<Json> BackendClient::request(QString path, std::optional<Json> body) {
    co_return co_await requestWithin(std::move(path), std::move(body), limits_.request);
}

QCoro::Task<Json> BackendClient::requestWithin(QString path, std::optional<Json> body,
                                               std::chrono::milliseconds timeout) {
    std::exception_ptr failure;
    try {
        co_return co_await plainRequest(std::move(path), std::move(body), timeout);
    } catch (...) {
        failure = std::current_exception();
    }
    rethrowAbsent(failure);
}

void BackendClient::rethrowAbsent(std::exception_ptr failure) const {
    // A closed client also fails as NoConnection, so closed_ is tested to keep the absence
    // sentence out of a deliberate shutdown. A time-out passes through unchanged.
    if (absence_ && !closed_ && backendDown(failure)) throw BackendUnavailable(*absence_);
    std::rethrow_exception(failure);
}

QCoro::Task<Json> BackendClient::plainRequest(QString path, std::optional<Json> body,
                                              std::chrono::milliseconds timeout) {
    auto exchange = open(path, body, timeout, timeout);
    QByteArray data;
    while (!exchange->finished()) {
        co_await exchange->activity();
        data += exchange->readAvailable();
    }
    data += exchange->readAvailable();
    exchange->throwIfFailed();
    // Decoding comes first, so a 500 with an HTML page fails as Malformed, while one with
    // {"error": "No space"} fails with the sentence "No space".
    Json answer = decodedObject(data);
    if (exchange->status() == 200) co_return answer;
    const auto error = answer.find("error");
    const QString sentence =
        error != answer.end() && error->is_string() ? json::toQString(*error) : QStringLiteral("Request failed");
    if (exchange->status() == 503) throw BackendUnavailable(sentence);
    throw PlainFailure(sentence);
}

QCoro::Task<Json> BackendClient::assist(QString streamPath, QString fallbackPath, Json body, Json extras,
                                        StreamListener listener) {
    // The extras go into a copy and overwrite equal keys; body stays as it was because the
    // fallback sends it without them.
    Json full = body;
    for (const auto& [key, value] : extras.items()) full[key] = value;
    std::optional<Json> result;
    std::exception_ptr failure;
    try {
        result = co_await streamed(std::move(streamPath), std::move(full), std::move(listener));
    } catch (const BackendTransportFailure& transport) {
        // Protocol and Malformed leave both failure and result empty, which is what starts the
        // fallback below. A PlainFailure from the stream is not caught here and ends the call. The
        // fallback waits until after the handler because co_await is not allowed inside one.
        if (transport.kind() != Kind::Protocol && transport.kind() != Kind::Malformed)
            failure = std::current_exception();
    }
    if (failure) rethrowAbsent(failure);
    // Only a refusal or an unreadable stream falls back.
    if (!result) result = co_await requestWithin(std::move(fallbackPath), std::move(body), limits_.turn);
    if (resultObserver_) resultObserver_(*result);
    co_return std::move(*result);
}

QCoro::Task<Json> BackendClient::streamed(QString path, Json body, StreamListener listener) {
    auto exchange = open(path, body, limits_.turn, limits_.turn);
    while (!exchange->headSeen && !exchange->finished()) co_await exchange->activity();
    // A reply can finish without a head, as when the connection is refused; that failure is thrown
    // before a status of 0 is taken for a refused stream.
    if (!exchange->headSeen) exchange->throwIfFailed();
    if (exchange->status() != 200) {
        while (!exchange->finished()) {
            co_await exchange->activity();
            // The body is thrown away but has to be read: unread bytes make activity() return at
            // once, and the loop would spin without letting the event loop finish the reply.
            exchange->readAvailable();
        }
        throw BackendTransportFailure(Kind::Protocol, QStringLiteral("the stream was refused"));
    }

    NdjsonReader reader;
    std::optional<Json> result;
    // Lines reach the listener as they come, so it may have seen part of an answer before a
    // malformed stream sends the turn to the plain path. A later result line replaces an earlier
    // one.
    const auto take = [&](std::vector<Json> objects) {
        for (Json& object : objects) {
            const auto type = object.find("type");
            if (type != object.end() && type->is_string() && type->get_ref<const std::string&>() == "result") {
                object.erase("type");
                result = std::move(object);
            } else {
                listener(object);
            }
        }
        if (reader.malformed()) {
            throw BackendTransportFailure(Kind::Malformed, QStringLiteral("the stream is not UTF-8"));
        }
    };
    for (;;) {
        take(reader.feed(exchange->readAvailable()));
        if (exchange->finished()) break;
        co_await exchange->activity();
    }
    take(reader.feed(exchange->readAvailable()));
    // Checked before the missing result, so that a lost connection is reported as such and not as
    // an answer that stopped early.
    exchange->throwIfFailed();
    take(reader.finish());
    // A PlainFailure here keeps assist() from repeating a turn that the backend has already begun
    // to answer.
    if (!result) throw PlainFailure(QStringLiteral("The answer stopped early."));
    co_return std::move(*result);
}

}  // namespace zivo::assistant
