/*
 * Hands out samples held in memory as if they were being captured: each next() delivers one chunk
 * and queues the following call on the event loop. stop() raises run_, so a call queued before it
 * finds another number and does nothing.
 */
#include "platform/recognition/buffer_capture.h"

#include <QMetaObject>

#include <algorithm>

namespace zivo::platform {

void BufferCapture::start(Chunk onChunk, Ended onEnded) {
    stop();
    position_ = 0;
    onChunk_ = std::move(onChunk);
    onEnded_ = std::move(onEnded);
    QMetaObject::invokeMethod(
        &context_,
        [this, run = run_] {
            if (run == run_) next();
        },
        Qt::QueuedConnection);
}

void BufferCapture::next() {
    if (position_ >= samples_.size()) {
        // Moved out because stop() clears it; the run is over before the callback, which may
        // therefore start a new one.
        auto ended = std::move(onEnded_);
        stop();
        if (ended) ended(std::nullopt);
        return;
    }
    // 4000 samples go out as 1600, 1600 and 800, with the end on a fourth turn.
    const std::size_t count = std::min(kChunkSamples, samples_.size() - position_);
    const std::int16_t* chunk = samples_.data() + position_;
    position_ += count;
    const int run = run_;
    if (onChunk_) onChunk_(chunk, count);
    if (run != run_) return;  // the listener stopped the capture
    QMetaObject::invokeMethod(
        &context_,
        [this, run] {
            if (run == run_) next();
        },
        Qt::QueuedConnection);
}

void BufferCapture::stop() {
    ++run_;
    onChunk_ = nullptr;
    onEnded_ = nullptr;
}

}  // namespace zivo::platform
