/*
 * Fetches the voice list from the endpoint in one request without a proxy, with single-shot timers
 * limiting the connection and the answer, and throws when the reply ends in an error.
 */
#include "app/voice/buddy_voice_list.h"

#include <QCoroNetworkReply>
#include <QNetworkAccessManager>
#include <QNetworkProxy>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QTimer>

#include <memory>
#include <stdexcept>

namespace zivo::voice {

namespace {

using namespace std::chrono_literals;

constexpr auto kConnectLimit = 2s;
constexpr auto kAnswerLimit = 3s;

}  // namespace

QCoro::Task<QList<CloudVoice>> fetchBuddyVoices(QString endpoint) {
    QNetworkAccessManager client;
    client.setProxy(QNetworkProxy::NoProxy);
    QNetworkRequest request(QUrl(endpoint + QStringLiteral("/speech/buddy/voices")));
    request.setTransferTimeout(int(std::chrono::milliseconds(kAnswerLimit).count()));
    std::unique_ptr<QNetworkReply> reply(client.get(request));
    QNetworkReply* live = reply.get();

    QTimer connecting;
    QTimer answering;
    connecting.setSingleShot(true);
    answering.setSingleShot(true);
    // An abort finishes the reply with an error, so a timeout ends the wait below and is thrown
    // like any network failure.
    QObject::connect(&connecting, &QTimer::timeout, live, &QNetworkReply::abort);
    QObject::connect(&answering, &QTimer::timeout, live, &QNetworkReply::abort);
    QObject::connect(live, &QNetworkReply::requestSent, &connecting, [&] {
        connecting.stop();
        answering.start(kAnswerLimit);
    });
    // Once the headers arrive, only the transfer timeout set on the request still limits the rest.
    QObject::connect(live, &QNetworkReply::metaDataChanged, &answering, &QTimer::stop);
    connecting.start(kConnectLimit);

    // -1 sets no limit on the wait itself; the timers above do that.
    co_await qCoro(live).waitForFinished(std::chrono::milliseconds(-1));
    if (reply->error() != QNetworkReply::NoError) throw std::runtime_error(reply->errorString().toStdString());
    // With exceptions off, malformed JSON gives a discarded value instead of throwing.
    const Json answer = Json::parse(reply->readAll().toStdString(), nullptr, false);
    co_return cloudVoicesFromAnswer(answer);
}

}  // namespace zivo::voice
