#pragma once

#include "engine/encodable_value.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <utility>

namespace zivo::channels::testing {

// What one end writes, the other reads back unchanged.
template <typename Payload>
void expectRoundTrip(const Payload& payload) {
    EXPECT_EQ(Payload::fromValue(payload.toMap()), payload);
}

// A channel map written as a list of names and values.
inline engine::EncodableMap mapOf(std::initializer_list<std::pair<const char*, engine::EncodableValue>> entries) {
    engine::EncodableMap map;
    for (const auto& [name, value] : entries) map.append(engine::EncodableValue(QString::fromLatin1(name)), value);
    return map;
}

}  // namespace zivo::channels::testing
