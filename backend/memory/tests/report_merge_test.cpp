/*
 * Tests how newly answered items are merged into a day's earlier ones. mergeItems works on a list
 * of candidates that starts with the earlier items: an answer either updates a candidate, found
 * through same_as or by similar text of the same kind, or is appended as a new one. Appended items
 * are candidates for the answers after them, so the order of the answers matters.
 */
#include "backend/memory/report_merge.h"

#include <gtest/gtest.h>

namespace zivo::memory {
namespace {

StoredItem earlierItem(std::int64_t id, const char* kind, const char* text, const char* importance,
                       std::vector<std::int64_t> sources, const char* quote) {
    StoredItem item;
    item.id = id;
    item.day = "2026-05-04";
    item.kind = kind;
    item.text = text;
    item.importance = importance;
    item.sources = std::move(sources);
    item.quote = quote;
    return item;
}

AnsweredItem answered(const char* kind, const char* text, const char* importance, std::vector<std::int64_t> sources,
                      std::optional<std::int64_t> sameAs = std::nullopt) {
    AnsweredItem item;
    item.kind = kind;
    item.text = text;
    item.importance = importance;
    item.sources = std::move(sources);
    item.quote = "new words";
    item.sameAs = sameAs;
    return item;
}

TEST(MergeItems, SameAsZeroUpdatesTheFirstEarlierItem) {
    std::vector<StoredItem> earlier{earlierItem(7, "task", "Send the report to Sam", "high", {5, 2}, "the report"),
                                    earlierItem(8, "idea", "Paint the shed", "low", {1}, "")};
    // The last argument is a position in the earlier list, not an id: 0 picks item 7 although the
    // two texts share no word.
    AnsweredItem repeat = answered("task", "Completely different words", "low", {9, 2}, 0);
    repeat.due = "2026-05-05";
    repeat.who = "Sam";
    const MergeResult result = mergeItems(earlier, {repeat}, {{9, 500.0}}, "2026-05-04", 1000);
    EXPECT_EQ(result.updated, 1);
    EXPECT_EQ(result.added, 0);
    const StoredItem& first = result.candidates[0];
    EXPECT_EQ(first.text, "Send the report to Sam") << "text and kind stay";
    EXPECT_EQ(first.importance, "high") << "importance only rises";
    // Lines {5, 2} and {9, 2} are joined, sorted and rid of the repeated 2.
    EXPECT_EQ(first.sources, (std::vector<std::int64_t>{2, 5, 9}));
    EXPECT_EQ(first.quote, "the report") << "a stored quote stays";
    EXPECT_EQ(first.due, "2026-05-05");
    EXPECT_EQ(first.who, "Sam");
    // The flags line up with the candidates by position; item 8 was left alone.
    EXPECT_EQ(result.changed, (std::vector<bool>{true, false}));
}

TEST(MergeItems, OutOfRangeSameAsFallsBackToSimilarityAndEmptyQuoteIsFilled) {
    std::vector<StoredItem> earlier{earlierItem(8, "idea", "Paint the garden shed", "low", {1}, "")};
    // Position 5 is outside a list of one, so the text decides: paint, garden and shed are shared,
    // three of four content words.
    const MergeResult result =
        mergeItems(earlier, {answered("idea", "paint garden shed green", "medium", {4}, 5)}, {}, "2026-05-04", 1000);
    EXPECT_EQ(result.updated, 1);
    EXPECT_EQ(result.candidates[0].importance, "medium");
    EXPECT_EQ(result.candidates[0].quote, "new words");
}

TEST(MergeItems, NewItemsAreHeardAtTheirFirstLineAndLaterRepeatsMergeIntoThem) {
    const MergeResult result = mergeItems({},
                                          {answered("task", "Call the plumber today", "low", {4, 3}),
                                           answered("decision", "Call the plumber today", "low", {}),
                                           answered("task", "call plumber today", "high", {6})},
                                          {{3, 300.0}, {4, 400.0}, {6, 600.0}}, "2026-05-04", 1000);
    EXPECT_EQ(result.added, 2) << "another kind is never a match";
    EXPECT_EQ(result.updated, 1);
    ASSERT_EQ(result.candidates.size(), 2u);
    EXPECT_EQ(result.candidates[0].heard, 400.0);
    // The third answer matches the first by text and raises its importance from low to high.
    EXPECT_EQ(result.candidates[0].importance, "high");
    EXPECT_EQ(result.candidates[0].sources, (std::vector<std::int64_t>{3, 4, 6}));
    EXPECT_EQ(result.candidates[1].heard, 1000.0) << "no source line: now";
    EXPECT_EQ(result.candidates[1].day, "2026-05-04");
}

}  // namespace
}  // namespace zivo::memory
