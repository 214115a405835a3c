#pragma once

#include "app/buddy/paint/plain_text.h"

#include <QString>

#include <algorithm>
#include <memory>
#include <utility>
#include <vector>

namespace zivo::buddy::paint {

// Text layouts kept per text, oldest first. Before a new text is laid out,
// when the cache already holds more than `keepBeforeAdding` texts the oldest
// is dropped and its layout released; a text found again keeps its place.
// Lookups compare the few texts directly: the cache stays small.
class TextLayoutCache {
public:
    explicit TextLayoutCache(int keepBeforeAdding) : keepBeforeAdding_(keepBeforeAdding) {}

    // The layout of `text`, made by `make` when it is not cached.
    template <typename MakeLayout>
    const PlainTextLayout& get(const QString& text, MakeLayout&& make) {
        for (const auto& [key, layout] : entries_) {
            if (key == text) return *layout;
        }
        if (int(entries_.size()) > keepBeforeAdding_) entries_.erase(entries_.begin());
        entries_.emplace_back(text, make(text));
        return *entries_.back().second;
    }

    bool contains(const QString& text) const {
        return std::any_of(entries_.begin(), entries_.end(), [&](const auto& e) { return e.first == text; });
    }
    int size() const { return int(entries_.size()); }

private:
    int keepBeforeAdding_;
    std::vector<std::pair<QString, std::unique_ptr<PlainTextLayout>>> entries_;
};

}  // namespace zivo::buddy::paint
