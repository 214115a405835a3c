/*
 * Gives each test built on it a database in a temporary folder, with the memory tables created
 * through the schema registry and Memory switched on. The helpers fill it in two ways: hear goes
 * through addSegment and its checks, while storeItem writes a row directly with the day, status
 * and importance it is given.
 */
#include "backend/memory/tests/memory_fixture.h"

#include <ctime>

#include "backend/memory/local_days.h"
#include "backend/memory/memory_settings.h"
#include "backend/memory/memory_tables.h"
#include "backend/memory/segments.h"
#include "testing/backend/temporary_folder.h"

namespace zivo::memory {
namespace {

store::SchemaRegistry schema() {
    store::SchemaRegistry registry;
    registry.add("memory", createMemoryTables);
    return registry;
}

}  // namespace

double localTime(int year, int month, int day, int hour, int minute) {
    std::tm local{};
    local.tm_year = year - 1900;
    local.tm_mon = month - 1;
    local.tm_mday = day;
    local.tm_hour = hour;
    local.tm_min = minute;
    // A negative value makes mktime work out whether daylight saving applies; 0 would shift summer
    // times in zones that have it.
    local.tm_isdst = -1;
    return static_cast<double>(std::mktime(&local));
}

MemoryTest::MemoryTest()
    : folder_(zivo::testing::makeTemporaryFolder("zivo-memory")),
      store_(folder_ / store::kDatabaseFileName, schema()),
      db(store_.connect()) {
    // Has to come before the first hear, which expects its line to be saved; with Memory off,
    // addSegment answers saved false.
    saveSettings(db, {{"enabled", true}});
}

MemoryTest::~MemoryTest() {
    std::filesystem::remove_all(folder_);
}

std::int64_t MemoryTest::hear(const std::string& text, double start, double now) {
    const nlohmann::json answer = addSegment(db, {{"text", text}, {"start", start}, {"end", start + 2}}, now);
    EXPECT_EQ(answer["saved"], true) << answer.dump();
    // A line that was not saved fails the expectation but still answers 0 here, so the test runs
    // on.
    return answer.value("id", std::int64_t{0});
}

std::int64_t MemoryTest::storeItem(const std::string& day, const std::string& kind, const std::string& text,
                                   double heard, const std::string& status, const std::string& importance) {
    db.run(
        "INSERT INTO memory_items (day, kind, text, importance, heard, status, created, updated) "
        "VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?5, ?5)",
        day, kind, text, importance, heard, status);
    return db.lastInsertId();
}

int MemoryTest::count(const char* table) {
    // SQL cannot bind a table name as a parameter, so it is joined into the text.
    auto row = db.prepare(std::string("SELECT COUNT(*) AS n FROM ") + table);
    row.step();
    return static_cast<int>(row.integer("n"));
}

}  // namespace zivo::memory
