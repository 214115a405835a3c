#pragma once

#include "app/base/json_value.h"

#include <QCoro/QCoroTask>
#include <QString>

namespace zivo::assistant {

// The host's answer to one call on `zivo/voice`.
struct HostAnswer {
    enum class Kind { Value, NotImplemented, Error };
    Kind kind = Kind::Value;
    Json value;       // the answer of a Value
    QString message;  // the platform's message of an Error
};

// The host's voice service as the turn calls it: the method names of
// channels/voice_channel.h with JSON-shaped arguments.
class HostVoice {
public:
    virtual ~HostVoice() = default;
    virtual QCoro::Task<HostAnswer> call(QString method, Json arguments) = 0;
};

}  // namespace zivo::assistant
