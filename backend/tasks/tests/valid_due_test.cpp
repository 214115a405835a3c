/*
 * Pins down validDue from both sides: one table pairs accepted values with the normalised text or
 * nullopt they give, the other pairs refused values with the exact sentence of the Refusal. Each
 * loop streams the value, so a failure names its case.
 */
#include "backend/tasks/valid_due.h"

#include "backend/shell/failures.h"

#include <gtest/gtest.h>

namespace zivo::tasks {
namespace {

using nlohmann::json;

TEST(ValidDue, NormalisesLocalDateTimes) {
    // Seconds and fractions are cut off, not rounded, so 17:05:59 gives 17:05. 29 February passes
    // for 2028, a leap year, and is refused for 2026 in the next test.
    const std::pair<json, std::optional<std::string>> cases[] = {
        {"2026-10-16T17:00", "2026-10-16T17:00"},
        {" 2026-10-16 17:05:59 ", "2026-10-16T17:05"},
        {"2026-10-16T17:05:00.250000", "2026-10-16T17:05"},
        {"2028-02-29T08:00", "2028-02-29T08:00"},
        {nullptr, std::nullopt},
        {"  ", std::nullopt},
    };
    for (const auto& [value, expected] : cases) EXPECT_EQ(validDue(value), expected) << value;
}

TEST(ValidDue, RefusesOtherValuesWithTheirSentence) {
    const std::pair<json, const char*> cases[] = {
        {17, "due must be text"},
        {true, "due must be text"},
        {json::array({"2026-10-16T17:00"}), "due must be text"},
        {"tomorrow at 5", "Use a due time like 2026-10-16T17:00."},
        {"2026-10-16", "Use a due time like 2026-10-16T17:00."},
        {"2026-02-29T08:00", "Use a due time like 2026-10-16T17:00."},
        {"2026-10-16T24:00", "Use a due time like 2026-10-16T17:00."},
        {"2026-10-16T17:60", "Use a due time like 2026-10-16T17:00."},
        {"2026-10-16T17:00+02:00", "Use a due time like 2026-10-16T17:00."},
        {"2026-10-16T17:00:00.", "Use a due time like 2026-10-16T17:00."},
    };
    for (const auto& [value, sentence] : cases) {
        try {
            validDue(value);
            // Reached only when nothing was thrown; it records the failure and lets the remaining
            // cases run.
            ADD_FAILURE() << "accepted " << value;
        } catch (const shell::Refusal& error) {
            EXPECT_EQ(error.kind(), shell::RefusalKind::unacceptable);
            EXPECT_STREQ(error.what(), sentence) << value;
        }
    }
}

}  // namespace
}  // namespace zivo::tasks
