#include "app/reminders/plan/notification_slots.h"

#include <gtest/gtest.h>

namespace zivo::reminders {
namespace {

struct SlotCase {
    const char16_t* id;
    int base;
};

class notification_slotsBase : public ::testing::TestWithParam<SlotCase> {};

// FNV-1a over UTF-16 code units: a character outside the basic plane counts as
// its two surrogates, and a code unit above 0xFF is XORed in whole.
TEST_P(notification_slotsBase, HashesTheIdsCodeUnits) {
    EXPECT_EQ(notification_slots::baseFor(QString::fromUtf16(GetParam().id)), GetParam().base);
}

INSTANTIATE_TEST_SUITE_P(Ids, notification_slotsBase,
                         ::testing::Values(SlotCase{u"abc", 654725296}, SlotCase{u"", 1058180176},
                                           SlotCase{u"a\U0001F600", 1265926032}, SlotCase{u"\u00e9", 203007040}));

TEST(notification_slots, ElevenConsecutiveIdsWithTheFollowUpsLast) {
    const QString id = QStringLiteral("abc");
    QList<int> all;
    for (int i = 0; i <= 10; ++i) all.append(654725296 + i);
    EXPECT_EQ(notification_slots::allIds(id), all);
    EXPECT_EQ(notification_slots::followUpIds(id), all.mid(7));
}

}  // namespace
}  // namespace zivo::reminders
