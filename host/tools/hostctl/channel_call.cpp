#include "host/tools/hostctl/channel_call.h"

#include "app/tools/probe/probe_command.h"

#include <QCoreApplication>
#include <QElapsedTimer>

namespace zivo::hostctl {

std::optional<Json> callAndWait(engine::MethodChannel& app, const QString& method, const engine::EncodableValue& args,
                                double seconds, const ReadAnswer& read) {
    std::optional<Json> answer;
    app.invokeMethod(method, args,
                     [&answer, &read](const engine::MethodResponse& response) { answer = read(response); });
    QElapsedTimer waited;
    waited.start();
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
