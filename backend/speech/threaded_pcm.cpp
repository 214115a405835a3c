/*
 * Turns a producer that pushes chunks into a sequence that is pulled from. The producer runs on a
 * detached thread and shares one channel with the reader; both sides wait on the same condition,
 * the reader for a chunk or the end, the producer for room or the reader's departure. Whichever
 * side lets go last frees the channel.
 */
#include "backend/speech/threaded_pcm.h"

#include <condition_variable>
#include <deque>
#include <exception>
#include <mutex>
#include <string>
#include <thread>

namespace zivo::speech {
namespace {

// Chunks waiting for a slow reader: the producer waits beyond these, so a
// client that reads nothing holds a few hundred kilobytes, not the stream.
constexpr std::size_t kMostWaitingChunks = 32;

// `mutex` guards all the other fields. `failure` is set under the same lock as `ended`, so a
// reader that sees the end also sees its cause.
struct Channel {
    std::mutex mutex;
    std::condition_variable changed;
    std::deque<std::string> chunks;
    bool ended = false;
    bool readerGone = false;
    std::exception_ptr failure;
};

class ThreadedPcm : public PcmSequence {
public:
    explicit ThreadedPcm(std::shared_ptr<Channel> channel) : channel_(std::move(channel)) {}
    // Does not wait for the thread; it wakes a blocked producer, whose `emit` then answers false.
    ~ThreadedPcm() override {
        std::lock_guard lock(channel_->mutex);
        channel_->readerGone = true;
        channel_->chunks.clear();
        channel_->changed.notify_all();
    }

    std::optional<std::string> next() override {
        std::unique_lock lock(channel_->mutex);
        channel_->changed.wait(lock, [this] { return !channel_->chunks.empty() || channel_->ended; });
        // Waiting chunks go out before the end or a failure is looked at.
        if (!channel_->chunks.empty()) {
            std::string chunk = std::move(channel_->chunks.front());
            channel_->chunks.pop_front();
            channel_->changed.notify_all();
            delivered_ = true;
            return chunk;
        }
        if (channel_->failure && !delivered_) std::rethrow_exception(channel_->failure);
        return std::nullopt;
    }

private:
    std::shared_ptr<Channel> channel_;
    bool delivered_ = false;
};

}  // namespace

std::unique_ptr<PcmSequence> threadedPcm(PcmProducer producer) {
    auto channel = std::make_shared<Channel>();
    std::thread([channel, producer = std::move(producer)] {
        const auto emit = [&channel](std::string_view chunk) {
            std::unique_lock lock(channel->mutex);
            channel->changed.wait(
                lock, [&channel] { return channel->readerGone || channel->chunks.size() < kMostWaitingChunks; });
            if (channel->readerGone) return false;
            // The view is copied, since it may not outlive the call. An empty chunk is skipped but
            // still answered with true.
            if (!chunk.empty()) channel->chunks.emplace_back(chunk);
            channel->changed.notify_all();
            return true;
        };
        std::exception_ptr failure;
        // An exception leaving the thread would terminate the process.
        try {
            producer(emit);
        } catch (...) {
            failure = std::current_exception();
        }
        std::lock_guard lock(channel->mutex);
        channel->failure = failure;
        channel->ended = true;
        channel->changed.notify_all();
    }).detach();
    return std::make_unique<ThreadedPcm>(std::move(channel));
}

}  // namespace zivo::speech
