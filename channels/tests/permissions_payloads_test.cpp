/*
 * Checks that the permissions payloads survive writing and reading, and how their readers treat
 * wrong input. There are two levels of failure: a null, a list, a number or a plain text gives
 * nullopt for the whole payload, while a map is accepted and a field of the wrong kind inside it
 * only counts as missing. The tests therefore assert that a payload was read before they look at
 * its fields.
 */
#include "channels/permissions_payloads.h"
#include "channels/tests/payload_checks.h"

#include <gtest/gtest.h>

namespace zivo::channels::permissions {
using zivo::channels::testing::expectRoundTrip;
using zivo::channels::testing::mapOf;
using zivo::engine::EncodableList;
using zivo::engine::EncodableMap;
using zivo::engine::EncodableValue;

TEST(PermissionsPayloads, EveryMessageReadsBackWhatItWrote) {
    expectRoundTrip(PermissionKind{"microphone"});
    // The Booleans are set to true on purpose. `trusted` and `noPrompt` read as false when
    // missing, so a false that toMap() forgot to write would go unnoticed.
    Status full;
    full.microphone = "granted";
    full.speech = "denied";
    full.accessibility = "notDetermined";
    full.notifications = "granted";
    full.automation = "unknown";
    full.mail = "restricted";
    full.trusted = true;
    full.probe = "tap";
    full.usable = true;
    full.everTrusted = true;
    full.signatureChanged = true;
    full.requirement = "3f2a";
    full.bundleId = "zivo";
    full.bundlePath = "/opt/Zivo/Zivo";
    full.locationKind = "downloads";
    full.locationPath = "/home/ann/Downloads/Zivo";
    full.noPrompt = true;
    expectRoundTrip(full);
    // The opposite case: fields that were never set must not come back as empty texts.
    expectRoundTrip(Status{});
    expectRoundTrip(MoveResult{true, QStringLiteral("/opt/Zivo"), std::nullopt});
    expectRoundTrip(MoveResult{false, std::nullopt, QStringLiteral("The disk is full.")});
    expectRoundTrip(ControlPermissions{false, true});
}

TEST(PermissionsPayloads, AValueOfAnotherKindReadsAsNone) {
    for (const EncodableValue& value : {EncodableValue(), EncodableValue(EncodableList{1, 2}), EncodableValue(3),
                                        EncodableValue(QStringLiteral("x"))}) {
        EXPECT_EQ(PermissionKind::fromValue(value), std::nullopt);
        EXPECT_EQ(Status::fromValue(value), std::nullopt);
        EXPECT_EQ(MoveResult::fromValue(value), std::nullopt);
        EXPECT_EQ(ControlPermissions::fromValue(value), std::nullopt);
    }
}

// `ax` and `location` are maps inside the status map, and their entries end up as plain members of
// Status. A text in place of the `ax` map leaves `trusted` false, and neither it nor the numeric
// `microphone` disturbs the valid `speech`.
TEST(PermissionsPayloads, FieldsOfTheWrongKindReadAsMissing) {
    const auto status = Status::fromValue(mapOf({{"microphone", 1},
                                                 {"speech", QStringLiteral("granted")},
                                                 {"ax", QStringLiteral("trusted")},
                                                 {"location", mapOf({{"kind", true}})}}));
    // Dereferencing an empty optional is undefined, so the test must end here if nothing was read.
    ASSERT_TRUE(status);
    EXPECT_EQ(status->microphone, std::nullopt);
    EXPECT_EQ(status->speech, QStringLiteral("granted"));
    EXPECT_FALSE(status->trusted);
    EXPECT_EQ(status->locationKind, std::nullopt);

    // Wrong neighbours inside a nested map do not spoil a good entry: `kind` is kept, while the
    // number 4 is no path and the text "1" is no Boolean.
    const auto location = Status::fromValue(mapOf(
        {{"location", mapOf({{"kind", QStringLiteral("other")}, {"path", 4}, {"noPrompt", QStringLiteral("1")}})}}));
    ASSERT_TRUE(location);
    EXPECT_EQ(location->locationKind, QStringLiteral("other"));
    EXPECT_EQ(location->locationPath, std::nullopt);
    EXPECT_FALSE(location->noPrompt);

    const auto ax = Status::fromValue(mapOf({{"ax", mapOf({{"trusted", 1}, {"probe", QStringLiteral("tap")}})}}));
    ASSERT_TRUE(ax);
    EXPECT_FALSE(ax->trusted);  // a number is not a Boolean
    EXPECT_EQ(ax->probe, QStringLiteral("tap"));

    // The text "true" does not count as success, and a numeric error is not turned into text. The
    // result is a failed move without a message.
    const auto move = MoveResult::fromValue(mapOf({{"ok", QStringLiteral("true")}, {"error", 7}}));
    ASSERT_TRUE(move);
    EXPECT_FALSE(move->ok);
    EXPECT_EQ(move->error, std::nullopt);
}

}  // namespace zivo::channels::permissions
