/*
 * Passes the inner dictation's task to whileHolding, so a failed run also releases the gate.
 */
#include "app/voice/held_dictation.h"

#include "app/voice/microphone_hold.h"

namespace zivo::voice {

QCoro::Task<std::optional<QString>> HeldDictation::listen() {
    co_return co_await whileHolding(gate_, dictation_.listen());
}

}  // namespace zivo::voice
