/*
 * Pins the text form of a notification payload in both directions: encode must give one exact
 * compact JSON string, and decode must turn text back into an equal payload or into nullopt. The
 * table drives decode alone, because its rows hold text that encode would not write. Without a
 * string reminderId the result is nullopt, while a missing or null level falls back to 0 and a
 * missing or unknown kind to main.
 */
#include "app/reminders/plan/notification_payload.h"

#include <gtest/gtest.h>

namespace zivo::reminders {
namespace {

TEST(NotificationPayload, EncodesCompactJsonWithKeysInOrder) {
    EXPECT_EQ((NotificationPayload{QStringLiteral("ab12"), 0, NotificationKind::main}).encode(),
              QStringLiteral(R"({"reminderId":"ab12","nudgeLevel":0,"kind":"main"})"));
    // The quote needs escaping in JSON and the accented letter lies outside ASCII, so comparing
    // the decoded value shows that both survive the round trip.
    const NotificationPayload quoted{QStringLiteral("a\"b\u00e9"), 3, NotificationKind::nudge};
    EXPECT_EQ(NotificationPayload::decode(quoted.encode()), quoted);
}

struct DecodeCase {
    // Becomes the suffix of the test's name, so it must be unique in the table and hold only
    // letters, digits or underscores.
    const char* name;
    // nullopt is a notification with no payload at all, kept apart from a payload that is an empty
    // string.
    std::optional<QString> text;
    std::optional<NotificationPayload> expected;
};

class NotificationPayloadDecode : public ::testing::TestWithParam<DecodeCase> {};

TEST_P(NotificationPayloadDecode, ReadsOursAndIgnoresTheRest) {
    EXPECT_EQ(NotificationPayload::decode(GetParam().text), GetParam().expected);
}

const QString kId = QStringLiteral("r1");

// A fractional level is cut, not rounded: 2.9 is expected as 2.
INSTANTIATE_TEST_SUITE_P(
    Table, NotificationPayloadDecode,
    ::testing::Values(
        DecodeCase{"Absent", std::nullopt, std::nullopt}, DecodeCase{"Empty", QString(), std::nullopt},
        DecodeCase{"NotJson", QStringLiteral("hello"), std::nullopt},
        DecodeCase{"EmptyObject", QStringLiteral("{}"), std::nullopt},
        DecodeCase{"Array", QStringLiteral(R"(["r1"])"), std::nullopt},
        DecodeCase{"NumericId", QStringLiteral(R"({"reminderId":5})"), std::nullopt},
        DecodeCase{"OnlyId", QStringLiteral(R"({"reminderId":"r1"})"),
                   NotificationPayload{kId, 0, NotificationKind::main}},
        DecodeCase{"UnknownKind", QStringLiteral(R"({"reminderId":"r1","kind":"later"})"),
                   NotificationPayload{kId, 0, NotificationKind::main}},
        DecodeCase{"FractionalLevel", QStringLiteral(R"({"reminderId":"r1","nudgeLevel":2.9,"kind":"nudge"})"),
                   NotificationPayload{kId, 2, NotificationKind::nudge}},
        DecodeCase{"NullLevel", QStringLiteral(R"({"reminderId":"r1","nudgeLevel":null,"kind":"snooze"})"),
                   NotificationPayload{kId, 0, NotificationKind::snooze}},
        // A level that is not a number makes the payload unreadable, like any
        // other foreign payload, instead of failing the response handler.
        DecodeCase{"TextLevel", QStringLiteral(R"({"reminderId":"r1","nudgeLevel":"2"})"), std::nullopt},
        DecodeCase{"BooleanLevel", QStringLiteral(R"({"reminderId":"r1","nudgeLevel":true})"), std::nullopt}),
    [](const auto& testCase) { return std::string(testCase.param.name); });

}  // namespace
}  // namespace zivo::reminders
