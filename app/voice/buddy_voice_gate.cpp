/*
 * Counts nested microphone holds for the whole process and awaits the host's callback when the
 * count leaves zero or returns to it.
 */
#include "app/voice/buddy_voice_gate.h"

#include <QDebug>

#include <exception>

namespace zivo::voice {

BuddyVoiceGate& BuddyVoiceGate::instance() {
    static BuddyVoiceGate gate;
    return gate;
}

QCoro::Task<void> BuddyVoiceGate::hold(bool take) {
    if (take) {
        // The count changes before the wait, so a second hold arriving meanwhile already sees it.
        if (holds_++ == 0) co_await send(true);
        co_return;
    }
    if (holds_ == 0) co_return;
    if (holds_-- == 1) co_await send(false);
}

QCoro::Task<void> BuddyVoiceGate::send(bool state) {
    if (!onHold_) co_return;
    // A copy, so replacing the callback during the wait cannot destroy the one running.
    const HoldCallback onHold = onHold_;
    QString failure;
    try {
        co_await onHold(state);
        co_return;
    } catch (const std::exception& error) {
        failure = QString::fromUtf8(error.what());
    } catch (...) {
        failure = QStringLiteral("unknown failure");
    }
    qDebug().noquote() << QStringLiteral("Zivo: microphone hold failed: ") + failure;
}

}  // namespace zivo::voice
