/*
 * Pairs a method name with the arguments that travel with it.
 */
#pragma once

#include "engine/encodable_value.h"

#include <QString>

namespace zivo::engine {

struct MethodCall {
    QString method;
    EncodableValue arguments;
};

}  // namespace zivo::engine
