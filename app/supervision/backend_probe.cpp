#include "app/supervision/backend_probe.h"

#include <QCoroNetworkReply>
#include <QNetworkAccessManager>
#include <QNetworkProxy>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPointer>

namespace zivo::supervision {

bool isNotFoundMarker(const Json& answer) {
    return answer.is_object() && answer.size() == 1 && answer.value("_status", 0) == 404;
}

HttpBackendProbe::HttpBackendProbe(QUrl base)
    : base_(base.toString(QUrl::StripTrailingSlash)), network_(std::make_unique<QNetworkAccessManager>()) {
    network_->setProxy(QNetworkProxy::NoProxy);
    network_->setRedirectPolicy(QNetworkRequest::ManualRedirectPolicy);
}

HttpBackendProbe::~HttpBackendProbe() = default;

QCoro::Task<std::optional<Json>> HttpBackendProbe::get(QString path, std::chrono::milliseconds limit) {
    QNetworkRequest request(QUrl(base_ + path));
    request.setAttribute(QNetworkRequest::Http2AllowedAttribute, false);
    // A fresh connection each time: a kept-alive one could outlive the
    // backend it was made to.
    request.setRawHeader("Connection", "close");
    request.setTransferTimeout(int(limit.count()));
    QPointer<QNetworkReply> reply = network_->get(request);
    co_await qCoro(reply.data()).waitForFinished();
    if (!reply) co_return std::nullopt;
    std::unique_ptr<QNetworkReply, void (*)(QNetworkReply*)> owned(reply.data(), [](QNetworkReply* r) {
        r->abort();
        r->deleteLater();
    });
    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    if (status == 404) co_return Json{{"_status", 404}};
    if (status != 200 || reply->error() != QNetworkReply::NoError) co_return std::nullopt;
    const QByteArray body = reply->readAll();
    Json value = Json::parse(body.begin(), body.end(), nullptr, false);
    if (value.is_discarded() || !value.is_object()) co_return std::nullopt;
    co_return value;
}

}  // namespace zivo::supervision
