/*
 * Checks the helpers that read single members of a JSON request body. They separate a missing or
 * null member from a set one, turn a wrong type into a Refusal that carries the caller's sentence,
 * and give integers as an optional that is empty when the value does not fit.
 */
#include "backend/shell/request_fields.h"

#include <gtest/gtest.h>

#include "backend/shell/failures.h"

namespace zivo::shell {
namespace {

using nlohmann::json;

TEST(RequestFields, MissingAndNullMembersAreAbsent) {
    const json body = {{"set", 0}, {"empty", nullptr}};
    // Zero is a set value: absence depends on null, not on truthiness.
    EXPECT_FALSE(isAbsent(body, "set"));
    EXPECT_TRUE(isAbsent(body, "empty"));
    EXPECT_TRUE(isAbsent(body, "missing"));
    // A body that is not an object has no members, so asking it for one reports absence.
    EXPECT_TRUE(isAbsent(json::array({1}), "set"));
    EXPECT_EQ(memberOrNull(body, "set"), 0);
    EXPECT_TRUE(memberOrNull(body, "missing").is_null());
}

TEST(RequestFields, RequiredBooleanRefusesOtherTypesWithTheSentence) {
    EXPECT_TRUE(requireBoolean({{"on", true}}, "on", "Choose on or off."));
    EXPECT_FALSE(requireBoolean({{"on", false}}, "on", "Choose on or off."));
    for (const json& body : {json::object(), json{{"on", 1}}, json{{"on", "true"}}, json{{"on", nullptr}}}) {
        try {
            requireBoolean(body, "on", "Choose on or off.");
            // Reached only when no exception came, which would otherwise let the test pass
            // silently.
            ADD_FAILURE() << body;
        } catch (const Refusal& error) {
            EXPECT_EQ(error.kind(), shell::RefusalKind::unacceptable);
            EXPECT_STREQ(error.what(), "Choose on or off.");
        }
    }
}

TEST(RequestFields, IntegerIdsFitSixtyFourBitsSigned) {
    EXPECT_EQ(integerValue(json(7)), 7);
    EXPECT_EQ(integerValue(json(-3)), -3);
    EXPECT_EQ(integerValue(json(INT64_MAX)), INT64_MAX);
    // One past INT64_MAX still fits an unsigned JSON number; it must give nullopt rather than wrap
    // round to a negative id.
    EXPECT_EQ(integerValue(json(static_cast<std::uint64_t>(INT64_MAX) + 1)), std::nullopt);
    for (const json& value : {json(true), json(1.5), json("7"), json(nullptr)})
        EXPECT_EQ(integerValue(value), std::nullopt) << value;
}

}  // namespace
}  // namespace zivo::shell
