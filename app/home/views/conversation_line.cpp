/*
 * Answers a label's height for a width from a small table of earlier answers, emptied when the
 * text differs or a change event arrives.
 */
#include "app/home/views/conversation_line.h"

#include <algorithm>

namespace zivo::home {

int ConversationLine::heightForWidth(int width) const {
    if (text() != heightsText_) {
        heights_.fill({});
        heightsText_ = text();
    }
    const auto kept = std::find_if(heights_.begin(), heights_.end(), [&](const Height& h) { return h.width == width; });
    if (kept != heights_.end()) return kept->height;
    Height& slot = heights_[nextHeight_];
    // Slots are reused in turn, so a fifth new width replaces the first.
    nextHeight_ = (nextHeight_ + 1) % kWidthsKept;
    slot = {width, QLabel::heightForWidth(width)};
    return slot.height;
}

void ConversationLine::changeEvent(QEvent* event) {
    heights_.fill({});
    QLabel::changeEvent(event);
}

}  // namespace zivo::home
