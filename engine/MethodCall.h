/*
 * Pairs a method name with its arguments as one encodable value.
 */
#pragma once

#include "engine/EncodableValue.h"

#include <QString>

namespace zivo::engine {

struct MethodCall {
    QString method;
    EncodableValue arguments;
};

}  // namespace zivo::engine
