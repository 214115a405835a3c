/*
 * Checks which stored messages toAnnounce picks, in what order and how many. Both tests start from
 * a message that qualifies and then vary the flags, the label or the time of arrival.
 */
#include "backend/mail/sorting/announcement.h"

#include <gtest/gtest.h>

namespace zivo::mail {
namespace {

// A fixed time, so the results do not depend on the clock.
constexpr double kNow = 1'800'000'000;

StoredMessage important(std::string key, double received) {
    StoredMessage message;
    message.key = std::move(key);
    message.label = "important";
    message.unread = true;
    message.received = received;
    return message;
}

std::vector<std::string> keys(const std::vector<StoredMessage>& messages) {
    std::vector<std::string> result;
    for (const auto& message : messages) result.push_back(message.key);
    return result;
}

TEST(Announcement, OnlyNewUnreadImportantMailOfTwoDaysNewestFirst) {
    // Given out of order on purpose, so the expected list also proves the sorting. "edge" lies
    // exactly on the limit of the window and still counts.
    std::vector<StoredMessage> messages{important("older", kNow - 3600), important("newest", kNow - 60),
                                        important("edge", kNow - kAnnounceWindowSeconds)};
    // Each message from here on breaks a single condition. Those received at kNow would lead the
    // list if their condition were not checked.
    StoredMessage told = important("told", kNow);
    told.notified = true;
    StoredMessage readHere = important("read here", kNow);
    readHere.readLocal = true;
    StoredMessage readElsewhere = important("read elsewhere", kNow);
    readElsewhere.unread = false;
    StoredMessage normal = important("normal", kNow);
    normal.label = "normal";
    // One second beyond the window, the counterpart to "edge".
    const StoredMessage stale = important("stale", kNow - kAnnounceWindowSeconds - 1);
    messages.insert(messages.end(), {told, readHere, readElsewhere, normal, stale});

    EXPECT_EQ(keys(toAnnounce(messages, kNow)), (std::vector<std::string>{"newest", "older", "edge"}));
}

TEST(Announcement, AtMostTwentyOfTheNewest) {
    std::vector<StoredMessage> messages;
    // Key i arrived i seconds before kNow, so the keys run from newest to oldest and the five
    // oldest, 20 to 24, must drop out.
    for (int i = 0; i < 25; ++i) messages.push_back(important(std::to_string(i), kNow - i));
    const auto announced = toAnnounce(messages, kNow);
    ASSERT_EQ(announced.size(), 20u);
    EXPECT_EQ(announced.front().key, "0");
    EXPECT_EQ(announced.back().key, "19");
}

}  // namespace
}  // namespace zivo::mail
