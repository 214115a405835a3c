/*
 * Pins down the order in which items are listed and the rules for changing an item's status. The
 * ordering test sorts items built in memory, while the status test writes a row through the
 * fixture and reads the day back with itemsOfDay.
 */
#include "backend/memory/items.h"

#include <gtest/gtest.h>

#include "backend/memory/tests/memory_fixture.h"
#include "backend/shell/failures.h"

namespace zivo::memory {
namespace {

TEST(ItemListing, KindThenImportanceThenHeard) {
    auto item = [](const char* kind, const char* importance, double heard) {
        StoredItem i;
        i.kind = kind;
        i.importance = importance;
        i.heard = heard;
        // The label spells out all three sort keys, so the expected order can be compared as plain
        // strings.
        i.text = std::string(kind) + "/" + importance + "/" + std::to_string(static_cast<int>(heard));
        return i;
    };
    std::vector<StoredItem> items{item("info", "high", 1),      item("task", "low", 1),    item("odd", "high", 1),
                                  item("task", "high", 9),      item("task", "high", 2),   item("date", "medium", 1),
                                  item("decision", "weird", 1), item("decision", "low", 5)};
    sortForListing(items);
    std::vector<std::string> order;
    for (const auto& i : items) order.push_back(i.text);
    // Unknown values go last: "odd" follows info, and "weird" follows low although it was heard
    // earlier, at 1 against 5.
    EXPECT_EQ(order, (std::vector<std::string>{"task/high/2", "task/high/9", "task/low/1", "decision/low/5",
                                               "decision/weird/1", "date/medium/1", "info/high/1", "odd/high/1"}));
}

class ItemStatus : public MemoryTest {};

TEST_F(ItemStatus, SetAndRefuse) {
    const auto id = storeItem("2026-05-04", "idea", "Paint the shed", 3);
    setItemStatus(db, id, "removed", 10);
    EXPECT_TRUE(itemsOfDay(db, "2026-05-04").empty()) << "removed items are hidden";
    // Removal only changes the status, so the row can still be found by its id and brought back.
    setItemStatus(db, id, "done", 11);
    EXPECT_EQ(itemsOfDay(db, "2026-05-04").at(0).status, "done");
    EXPECT_THROW(setItemStatus(db, id, "archived", 12), shell::Refusal);
    // A boolean is refused as an id, not read as 1.
    EXPECT_THROW(setItemStatus(db, true, "done", 12), shell::Refusal);
    try {
        setItemStatus(db, 9999, "done", 12);
        FAIL();
    } catch (const shell::Refusal& refusal) {
        EXPECT_STREQ(refusal.what(), "That point is gone.");
    }
}

}  // namespace
}  // namespace zivo::memory
