/*
 * Picks the messages worth a notification by filtering, sorting and then cutting a copy of the
 * list; it marks nothing as notified.
 */
#include "backend/mail/sorting/announcement.h"

#include <algorithm>

#include "backend/mail/sorting/rule_sorting.h"

namespace zivo::mail {

std::vector<StoredMessage> toAnnounce(std::vector<StoredMessage> messages, double now) {
    std::erase_if(messages, [now](const StoredMessage& message) {
        return message.label != kImportant || message.notified || message.readLocal || !message.unread ||
               message.received < now - kAnnounceWindowSeconds;
    });
    // Sorting must come before the cut, so that the oldest drop out; equal times keep their
    // incoming order.
    std::stable_sort(messages.begin(), messages.end(),
                     [](const StoredMessage& a, const StoredMessage& b) { return a.received > b.received; });
    if (messages.size() > kAnnounceAtMost) messages.resize(kAnnounceAtMost);
    return messages;
}

}  // namespace zivo::mail
