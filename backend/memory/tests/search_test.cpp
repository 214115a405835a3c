/*
 * Checks how a query is split into needles and how those needles pick stored items and segments.
 * The fixture's database is filled through storeItem and hear, then search gets the query as a raw
 * json value, so wrong types are covered too. The answer is read from its two lists, `items` and
 * `segments`.
 */
#include "backend/memory/search.h"

#include <gtest/gtest.h>

#include "backend/memory/tests/memory_fixture.h"
#include "backend/shell/failures.h"

namespace zivo::memory {
namespace {

using nlohmann::json;

TEST(SearchNeedles, FillersAndSingleLettersGoUnlessNothingIsLeft) {
    EXPECT_EQ(needles("the call"), std::vector<std::string>{"call"});
    EXPECT_EQ(needles("Call a Sam"), (std::vector<std::string>{"call", "sam"}));
    EXPECT_EQ(needles("yes"), std::vector<std::string>{"yes"});
    EXPECT_TRUE(needles("?!").empty());
    EXPECT_TRUE(holdsAll("Recall the plan", {"call"})) << "needles match inside words";
}

class Search : public MemoryTest {};

TEST_F(Search, TheCallFindsEveryCallDecisionsFirst) {
    // Time alone does not set the order: the decision has the lowest last number, 50, yet must
    // come first, and the tasks follow with 200 before 100. The removed row must stay out although
    // its 400 is the highest.
    storeItem("2026-05-01", "task", "Call the plumber", 100);
    storeItem("2026-05-02", "decision", "We call the launch off", 50);
    storeItem("2026-05-03", "info", "Dentist is on Main Street", 300);
    storeItem("2026-05-03", "task", "Call Sam back", 200);
    storeItem("2026-05-03", "task", "Call mum", 400, "removed");
    const json found = search(db, "the call");
    std::vector<std::string> texts;
    for (const auto& item : found["items"]) texts.push_back(item["text"]);
    EXPECT_EQ(texts, (std::vector<std::string>{"We call the launch off", "Call Sam back", "Call the plumber"}));
}

TEST_F(Search, SegmentsNewestFirstAtMostEight) {
    // The ten segments share the end 2000 while their starts run from 1000 to 1900, so number 9
    // must lead and two of the matches must be dropped.
    for (int i = 0; i < 10; ++i) hear("ring the bank number " + std::to_string(i), 1000 + i * 100, 2000);
    hear("something else entirely", 5000, 5000);
    const json found = search(db, "BANK");
    ASSERT_EQ(found["segments"].size(), 8u);
    EXPECT_EQ(found["segments"][0]["text"], "ring the bank number 9");
    EXPECT_TRUE(found["items"].empty());
}

TEST_F(Search, EmptyOrOverlongQueryIsRefused) {
    for (const json& query : {json("   "), json(std::string(201, 'a')), json(5), json()}) {
        EXPECT_THROW(search(db, query), shell::Refusal) << query;
    }
    // Punctuation is not blank, so it is not refused; it leaves no needles, and the answer is two
    // empty lists rather than everything stored.
    EXPECT_EQ(search(db, "!!!"), json({{"items", json::array()}, {"segments", json::array()}}));
}

}  // namespace
}  // namespace zivo::memory
