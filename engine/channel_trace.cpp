#include "engine/channel_trace.h"

namespace zivo::engine {

Q_LOGGING_CATEGORY(zivoChannelLog, "zivo.engine.channel")

namespace channel_trace {

bool enabled() {
    // Read on every use so tests (and a debugger) can switch it at run time.
    return qEnvironmentVariable("ZIVO_CHANNEL_TRACE") == QLatin1String("1");
}

void call(const QString& channel, const QString& method, const char* from, const char* to) {
    if (enabled()) {
        qCInfo(zivoChannelLog).noquote() << channel << method << QStringLiteral("%1->%2").arg(from, to) << "call";
    }
}

void answer(const QString& channel, const QString& method, const char* from, const char* to,
            MethodResponse::Kind kind) {
    if (enabled()) {
        qCInfo(zivoChannelLog).noquote() << channel << method << QStringLiteral("%1->%2").arg(from, to) << "answer"
                                         << responseKindName(kind);
    }
}

}  // namespace channel_trace
}  // namespace zivo::engine
