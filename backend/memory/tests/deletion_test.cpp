/*
 * Checks what deleteMemory removes and answers for its scopes, and the sentence it refuses a
 * malformed request with. SetUp gives the tests three heard lines and two items over May 3 and 4,
 * plus one row of model counts. The tests compare the returned number with what the tables still
 * hold, since that number covers heard lines and leaves out items.
 */
#include "backend/memory/deletion.h"

#include <gtest/gtest.h>

#include "backend/memory/items.h"
#include "backend/memory/tests/memory_fixture.h"
#include "backend/shell/failures.h"

namespace zivo::memory {
namespace {

using nlohmann::json;

class Deletion : public MemoryTest {
protected:
    void SetUp() override {
        line1 = hear("call the bank tomorrow", localTime(2026, 5, 3, 9), localTime(2026, 5, 3, 9));
        hear("book the dentist appointment", localTime(2026, 5, 3, 10), localTime(2026, 5, 3, 10));
        hear("buy milk on the way", localTime(2026, 5, 4, 9), localTime(2026, 5, 4, 9));
        storeItem("2026-05-03", "task", "Call the bank", 1);
        storeItem("2026-05-04", "task", "Buy milk", 2);
        db.run("INSERT INTO memory_ai (day, count) VALUES ('2026-05-04', 2)");
    }
    std::int64_t line1 = 0;
};

TEST_F(Deletion, Scopes) {
    EXPECT_EQ(deleteMemory(db, {{"scope", "segment"}, {"id", line1}}, "2026-05-04"), 1);
    // The line is already gone; a repeat is no refusal and answers 0.
    EXPECT_EQ(deleteMemory(db, {{"scope", "segment"}, {"id", line1}}, "2026-05-04"), 0);
    // May 4 has one line and one item. Both go, yet the answer is 1 because items are not counted.
    EXPECT_EQ(deleteMemory(db, {{"scope", "today"}}, "2026-05-04"), 1);
    EXPECT_TRUE(itemsOfDay(db, "2026-05-04").empty());
    EXPECT_EQ(itemsOfDay(db, "2026-05-03").size(), 1u);
    // May 3 began with two lines and line1 went above, so one is left to count.
    EXPECT_EQ(deleteMemory(db, {{"scope", "day"}, {"day", "2026-05-03"}}, "2026-05-04"), 1);
    EXPECT_EQ(count("memory_items"), 0);
    EXPECT_EQ(count("memory_ai"), 1) << "daily model counts stay";
}

TEST_F(Deletion, AllDeletesEveryLineAndItem) {
    EXPECT_EQ(deleteMemory(db, {{"scope", "all"}}, "2026-05-04"), 3);
    EXPECT_EQ(count("memory_segments") + count("memory_items"), 0);
}

TEST_F(Deletion, Refusals) {
    struct Case {
        json request;
        const char* sentence;
    };
    // An id has to be a JSON number: the string "3" and the boolean true are refused, not
    // converted.
    const Case cases[] = {
        {{{"scope", "segment"}, {"id", "3"}}, "Which line?"},
        {{{"scope", "segment"}, {"id", true}}, "Which line?"},
        {{{"scope", "day"}, {"day", "May 3"}}, "Which day?"},
        {{{"scope", "day"}}, "Which day?"},
        {{{"scope", "week"}}, "Delete what?"},
        {json::object(), "Delete what?"},
    };
    for (const auto& c : cases) {
        try {
            deleteMemory(db, c.request, "2026-05-04");
            ADD_FAILURE() << "no refusal for " << c.request;
        } catch (const shell::Refusal& refusal) {
            EXPECT_STREQ(refusal.what(), c.sentence) << c.request;
        }
    }
    EXPECT_EQ(count("memory_segments"), 3);
}

}  // namespace
}  // namespace zivo::memory
