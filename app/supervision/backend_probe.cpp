/*
 * Asks the backend over HTTP and boils each reply down to a status and an optional JSON object.
 * Both get and post go through send, which turns a broken or timed-out connection into status 0
 * instead of an error; get then narrows that answer further, while post hands it on whole.
 */
#include "app/supervision/backend_probe.h"

#include <QCoroNetworkReply>
#include <QNetworkAccessManager>
#include <QNetworkProxy>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPointer>

namespace zivo::supervision {

// The size check keeps a real body with further keys, such as {"_status": 404, "a": 1}, from
// passing as the marker.
bool isNotFoundMarker(const Json& answer) {
    return answer.is_object() && answer.size() == 1 && answer.value("_status", 0) == 404;
}

HttpBackendProbe::HttpBackendProbe(QUrl base)
    : base_(base.toString(QUrl::StripTrailingSlash)), network_(std::make_unique<QNetworkAccessManager>()) {
    network_->setProxy(QNetworkProxy::NoProxy);
    // A redirect is not followed: a 302 comes back as status 302, which get answers with nothing.
    network_->setRedirectPolicy(QNetworkRequest::ManualRedirectPolicy);
}

HttpBackendProbe::~HttpBackendProbe() = default;

QCoro::Task<std::optional<Json>> HttpBackendProbe::get(QString path, std::chrono::milliseconds limit) {
    const ProbeAnswer answer = co_await send(std::move(path), limit, false);
    if (answer.status == 404) co_return Json{{"_status", 404}};
    if (answer.status != 200) co_return std::nullopt;
    co_return answer.body;
}

QCoro::Task<ProbeAnswer> HttpBackendProbe::post(QString path, std::chrono::milliseconds limit) {
    co_return co_await send(std::move(path), limit, true);
}

QCoro::Task<ProbeAnswer> HttpBackendProbe::send(QString path, std::chrono::milliseconds limit, bool post) {
    QNetworkRequest request(QUrl(base_ + path));
    request.setAttribute(QNetworkRequest::Http2AllowedAttribute, false);
    // A fresh connection each time: a kept-alive one could outlive the
    // backend it was made to.
    request.setRawHeader("Connection", "close");
    request.setTransferTimeout(int(limit.count()));
    if (post) request.setHeader(QNetworkRequest::ContentTypeHeader, QByteArrayLiteral("application/json"));
    QPointer<QNetworkReply> reply = post ? network_->post(request, QByteArrayLiteral("{}")) : network_->get(request);
    co_await qCoro(reply.data()).waitForFinished();
    // The network manager owns the reply, so destroying it during the wait deletes the reply and
    // leaves this pointer null.
    if (!reply) co_return ProbeAnswer{};
    std::unique_ptr<QNetworkReply, void (*)(QNetworkReply*)> owned(reply.data(), [](QNetworkReply* r) {
        r->abort();
        r->deleteLater();
    });
    // A refused status still carries its body; a connection that broke or
    // ran out of time none.
    if (reply->error() != QNetworkReply::NoError && reply->error() < QNetworkReply::ProxyConnectionRefusedError)
        co_return ProbeAnswer{};
    ProbeAnswer answer;
    answer.status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    if (answer.status == 0) co_return answer;
    const QByteArray body = reply->readAll();
    // Parsing without exceptions yields a discarded value for malformed text, so the status still
    // reaches the caller, with no body.
    Json value = Json::parse(body.begin(), body.end(), nullptr, false);
    if (!value.is_discarded() && value.is_object()) answer.body = std::move(value);
    co_return answer;
}

}  // namespace zivo::supervision
