/*
 * Turns an asynchronous channel call into a blocking one, for commands that make a single call and
 * exit, by running Qt events until the callback has stored an answer or the time is up.
 */
#include "host/tools/hostctl/channel_call.h"

#include "host/tools/hostctl/hostctl_inputs.h"

#include <QCoreApplication>
#include <QElapsedTimer>

namespace zivo::hostctl {

std::optional<double> waitSeconds(const probe::ProbeArgs& args) {
    const auto text = args.option(QStringLiteral("--wait"));
    // Only a missing option falls back to 10: "--wait abc" gives none, while 0 is accepted.
    const auto seconds = text ? numberOf(*text) : std::optional<double>(10);
    if (!seconds || *seconds < 0) return std::nullopt;
    return seconds;
}

std::optional<Json> callAndWait(engine::MethodChannel& app, const QString& method, const engine::EncodableValue& args,
                                double seconds, const ReadAnswer& read) {
    std::optional<Json> answer;
    app.invokeMethod(method, args,
                     [&answer, &read](const engine::MethodResponse& response) { answer = read(response); });
    QElapsedTimer waited;
    waited.start();
    // The limit is cut to whole milliseconds, so 0.5 gives 500. With 0 no events are run, and only
    // an answer given during invokeMethod itself counts.
    while (!answer && waited.elapsed() < static_cast<qint64>(seconds * 1000))
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
    return answer;
}

void printAnswer(const std::optional<Json>& answer) {
    if (answer)
        probe::printJson({{"answer", *answer}});
    else
        probe::printJson({{"answer", nullptr}, {"timeout", true}});
}

}  // namespace zivo::hostctl
