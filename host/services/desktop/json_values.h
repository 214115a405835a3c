#pragma once

#include "engine/encodable_value.h"

#include <QJsonValue>

namespace zivo::host::desktop {

// Channel values to the defaults file and back. Integers and floats stay
// apart; map entries whose key is not text and non-finite numbers, which
// JSON cannot hold, are dropped or written as null.
QJsonValue toJson(const engine::EncodableValue& value);
engine::EncodableValue fromJson(const QJsonValue& value);

}  // namespace zivo::host::desktop
