#pragma once

#include "app/base/json_value.h"
#include "engine/encodable_value.h"

#include <QCoro/QCoroTask>
#include <QString>

#include <functional>

namespace zivo::assistant {

// The host's answer to one call on `zivo/voice`.
struct HostAnswer {
    enum class Kind { Value, NotImplemented, Error };
    Kind kind = Kind::Value;
    Json value;       // the answer of a Value
    QString message;  // the platform's message of an Error
};

// Handles one event the host sends; the host hears of a failure.
using HostEventHandler = std::function<QCoro::Task<void>(QString method, engine::EncodableValue arguments)>;

// The host's voice service as the turn calls it: the method names of
// channels/voice_channel.h with JSON-shaped arguments; its events in the
// channel's own values, read by channels/voice_payloads.h.
class HostVoice {
public:
    virtual ~HostVoice() = default;
    virtual QCoro::Task<HostAnswer> call(QString method, Json arguments) = 0;
    // A null handler stops listening; events then answer not implemented.
    virtual void setEventHandler(HostEventHandler handler) = 0;
};

}  // namespace zivo::assistant
