#pragma once

#include "app/voice/buddy_voice_gate.h"

#include <QCoro/QCoroTask>

#include <exception>
#include <optional>
#include <type_traits>

namespace zivo::voice {

// Runs `action` while holding the gate; the gate is released also when the
// action fails, and the failure passes on after the release.
template <typename T>
QCoro::Task<T> whileHolding(BuddyVoiceGate& gate, QCoro::Task<T> action) {
    co_await gate.hold(true);
    std::exception_ptr failure;
    if constexpr (std::is_void_v<T>) {
        try {
            co_await action;
        } catch (...) {
            failure = std::current_exception();
        }
        co_await gate.hold(false);
        if (failure) std::rethrow_exception(failure);
    } else {
        std::optional<T> result;
        try {
            result.emplace(co_await action);
        } catch (...) {
            failure = std::current_exception();
        }
        co_await gate.hold(false);
        if (failure) std::rethrow_exception(failure);
        co_return std::move(*result);
    }
}

}  // namespace zivo::voice
