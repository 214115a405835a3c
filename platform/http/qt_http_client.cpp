/*
 * Sends one POST per exchange through a Qt network manager made for it, and turns the reply's
 * signals into the three handler calls. Headers, readable bytes and the end all pass through
 * `answer` first, which is what puts `response` before `data` and `finished`. The manager and its
 * reply are kept until `cancel`, which the destructor also calls.
 */
#include "platform/http/qt_http_client.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPointer>

namespace zivo::platform {

namespace {

class QtExchange final : public HttpExchange {
public:
    QtExchange(const HttpRequest& request, HttpHandlers handlers)
        : network_(new QNetworkAccessManager), handlers_(std::move(handlers)) {
        network_->setCookieJar(nullptr);
        QNetworkRequest wire(request.url);
        // A 302 therefore reaches `response` as a status of its own.
        wire.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
        wire.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::AlwaysNetwork);
        wire.setAttribute(QNetworkRequest::CacheSaveControlAttribute, false);
        wire.setTransferTimeout(int(request.timeout.count()));
        for (const auto& [name, value] : request.headers) wire.setRawHeader(name, value);
        // The manager is this request's alone: its connection is not kept.
        wire.setRawHeader("Connection", "close");
        reply_ = network_->post(wire, request.body);
        QObject::connect(reply_, &QNetworkReply::metaDataChanged, reply_, [this] { answer(); });
        QObject::connect(reply_, &QNetworkReply::readyRead, reply_, [this] {
            answer();
            const QByteArray chunk = reply_->readAll();
            if (!chunk.isEmpty() && handlers_.data) handlers_.data(chunk);
        });
        QObject::connect(reply_, &QNetworkReply::finished, reply_, [this] { end(); });
    }

    ~QtExchange() override { cancel(); }

    void cancel() override {
        if (!network_) return;
        // Disconnecting comes first because abort() emits finished, which would otherwise run
        // `end` and report a request that was cancelled.
        reply_->disconnect();
        reply_->abort();
        // Not at once: this may run inside one of the reply's own signals.
        network_->deleteLater();
        network_ = nullptr;
        handlers_ = {};
    }

private:
    // Runs for whichever signal comes first and does nothing after that. A request that never
    // connected has no status attribute and answers 0.
    void answer() {
        if (answered_) return;
        answered_ = true;
        const QVariant status = reply_->attribute(QNetworkRequest::HttpStatusCodeAttribute);
        QMap<QByteArray, QByteArray> headers;
        for (const auto& [name, value] : reply_->rawHeaderPairs()) headers.insert(name.toLower(), value);
        if (handlers_.response) handlers_.response(status.isValid() ? status.toInt() : 0, headers);
    }

    void end() {
        // Each handler may drop this exchange; the pointer tells.
        QPointer<QNetworkReply> alive(reply_);
        answer();
        if (!alive || !network_) return;
        const QByteArray rest = reply_->readAll();
        if (!rest.isEmpty() && handlers_.data) handlers_.data(rest);
        if (!alive || !network_) return;
        const bool http = reply_->attribute(QNetworkRequest::HttpStatusCodeAttribute).isValid();
        std::optional<QString> error;
        // Qt numbers connection and proxy errors below ContentAccessDenied (201). A 404 is error
        // 203 and leaves `error` empty; a connection lost after a 200 has a number below 201 and
        // is reported.
        if (reply_->error() != QNetworkReply::NoError &&
            (!http || reply_->error() < QNetworkReply::ContentAccessDenied))
            error = reply_->errorString();
        // Taken out first, so the function outlives an exchange dropped from inside it; no member
        // is touched after the call.
        auto finished = std::move(handlers_.finished);
        handlers_ = {};
        if (finished) finished(error);
    }

    QNetworkAccessManager* network_;
    QNetworkReply* reply_ = nullptr;  // a child of network_
    HttpHandlers handlers_;
    bool answered_ = false;
};

}  // namespace

std::unique_ptr<HttpExchange> QtHttpClient::post(HttpRequest request, HttpHandlers handlers) {
    return std::make_unique<QtExchange>(request, std::move(handlers));
}

}  // namespace zivo::platform
