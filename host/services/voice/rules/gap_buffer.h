#pragma once

#include <cstdint>
#include <deque>
#include <utility>
#include <vector>

namespace zivo::host::voice {

// Audio heard between two recognitions, at most `maxFrames` of it: the oldest
// items go first, so the words said last survive.
template <typename Item>
class ZivoGapBuffer {
public:
    explicit ZivoGapBuffer(std::int64_t maxFrames) : maxFrames_(maxFrames) {}

    void append(Item item, std::int64_t frameCount) {
        items_.emplace_back(std::move(item), frameCount);
        frames_ += frameCount;
        while (frames_ > maxFrames_ && !items_.empty()) {
            frames_ -= items_.front().second;
            items_.pop_front();
        }
    }

    // Every item, oldest first; the buffer is left empty.
    std::vector<Item> take() {
        std::vector<Item> out;
        out.reserve(items_.size());
        for (auto& [item, count] : items_) out.push_back(std::move(item));
        items_.clear();
        frames_ = 0;
        return out;
    }

    std::int64_t maxFrames() const { return maxFrames_; }
    std::int64_t frames() const { return frames_; }
    bool empty() const { return items_.empty(); }

private:
    std::int64_t maxFrames_;
    std::deque<std::pair<Item, std::int64_t>> items_;
    std::int64_t frames_ = 0;
};

}  // namespace zivo::host::voice
