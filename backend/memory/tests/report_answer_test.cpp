/*
 * Tests how a model's answer is turned into items, from a single due date up to the whole text.
 * readDue normalises one date, cleanItem repairs one answered object or drops it, and readAnswer
 * parses the JSON and keeps the items that survive. An item that cannot be repaired is left out
 * alone, whereas text that is not JSON fails the whole answer.
 */
#include "backend/memory/report_answer.h"

#include <gtest/gtest.h>

namespace zivo::memory {
namespace {

using nlohmann::json;

TEST(ReadDue, DatesStayDatesAndDateTimesGoToTheMinuteWithoutZoneConversion) {
    struct Case {
        const char* given;
        std::optional<std::string> due;
    };
    // Seconds and offsets are cut off, not applied: 23:30 at +05:00 stays 23:30, and a bare hour
    // gets ":00". A date that does not exist, such as February 30, and hour 24 give no due time at
    // all.
    const Case cases[] = {
        {"2026-05-04", "2026-05-04"},
        {"2026-05-04T14:30:59Z", "2026-05-04T14:30"},
        {"2026-05-04T23:30:00+05:00", "2026-05-04T23:30"},
        {"2026-05-04 09:05", "2026-05-04T09:05"},
        {"2026-05-04T09", "2026-05-04T09:00"},
        {"2026-05-04T09:05:00.250", "2026-05-04T09:05"},
        {"2026-02-30", std::nullopt},
        {"2026-05-04T24:00", std::nullopt},
        {"tomorrow", std::nullopt},
        {"2026-05-04Tnoon", std::nullopt},
    };
    for (const auto& c : cases) EXPECT_EQ(readDue(c.given), c.due) << c.given;
}

TEST(CleanItem, RepairsFieldsAndDropsWhatCannotBeRepaired) {
    const json answered = {{"kind", "task"},
                           {"text", "  Send   the report\nto Sam "},
                           {"who", "   "},
                           {"due", "  2026-05-04T14:30:00Z  "},
                           {"importance", "urgent"},
                           {"source_segment_ids", {3, 99, "4", 4, true}},
                           {"quote",
                            "\u201c send  it  by one two three four five six seven eight nine ten eleven twelve "
                            "thirteen \u201d"},
                           {"same_as", true}};
    const auto item = cleanItem(answered, {3, 4});
    ASSERT_TRUE(item);
    EXPECT_EQ(item->text, "Send the report to Sam");
    EXPECT_FALSE(item->who);
    EXPECT_EQ(item->due, "2026-05-04T14:30");
    EXPECT_EQ(item->importance, "medium");
    EXPECT_EQ(item->sources, (std::vector<std::int64_t>{3, 4}));
    // The quotation marks and extra spaces go, and 15 words are kept; "thirteen" would be the
    // 16th.
    EXPECT_EQ(item->quote, "send it by one two three four five six seven eight nine ten eleven twelve");
    EXPECT_FALSE(item->sameAs);
    EXPECT_EQ(cleanItem({{"kind", "task"}, {"text", std::string(300, 'x')}}, {})->text.size(), 160u);

    EXPECT_FALSE(cleanItem({{"kind", "chore"}, {"text", "Mow"}}, {}));
    EXPECT_FALSE(cleanItem({{"kind", "task"}, {"text", "   "}}, {}));
    EXPECT_FALSE(cleanItem(json::array({"task"}), {}));
}

TEST(ReadAnswer, EmptyIsNoItemsAndNonJsonIsAFailure) {
    EXPECT_EQ(readAnswer("", {})->size(), 0u);
    EXPECT_FALSE(readAnswer("Sure! Here are the items:", {}));
    const auto items = readAnswer(R"({"items":[{"kind":"idea","text":"Paint the shed"},{"kind":"x","text":"y"}]})", {});
    ASSERT_TRUE(items);
    EXPECT_EQ(items->size(), 1u);
}

}  // namespace
}  // namespace zivo::memory
