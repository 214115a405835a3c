/*
 * Creates the memory tables and indexes with IF NOT EXISTS, so a repeated call keeps existing
 * rows, but a column added to the text below does not reach a table that already exists.
 */
#include "backend/memory/memory_tables.h"

namespace zivo::memory {

void createMemoryTables(store::Database& db) {
    db.execute("CREATE TABLE IF NOT EXISTS memory_settings (key TEXT PRIMARY KEY, value TEXT NOT NULL)");
    db.execute(
        "CREATE TABLE IF NOT EXISTS memory_segments ("
        "id INTEGER PRIMARY KEY, day TEXT NOT NULL, text TEXT NOT NULL, start REAL NOT NULL, end REAL NOT NULL, "
        "confidence REAL, app TEXT, on_device INTEGER, reported INTEGER NOT NULL DEFAULT 0, created REAL NOT NULL)");
    // Matches segmentsOfDay, which filters on `day` and sorts by `start`; the clean-up's range on
    // `day` can use it too.
    db.execute("CREATE INDEX IF NOT EXISTS memory_segments_day ON memory_segments (day, start)");
    db.execute(
        "CREATE TABLE IF NOT EXISTS memory_items ("
        "id INTEGER PRIMARY KEY, day TEXT NOT NULL, kind TEXT NOT NULL, text TEXT NOT NULL, who TEXT, due TEXT, "
        "importance TEXT NOT NULL, quote TEXT NOT NULL DEFAULT '', sources TEXT NOT NULL DEFAULT '[]', "
        "heard REAL NOT NULL, status TEXT NOT NULL DEFAULT 'open', created REAL NOT NULL, updated REAL NOT NULL)");
    db.execute("CREATE INDEX IF NOT EXISTS memory_items_day ON memory_items (day)");
    db.execute("CREATE TABLE IF NOT EXISTS memory_ai (day TEXT PRIMARY KEY, count INTEGER NOT NULL)");
}

}  // namespace zivo::memory
