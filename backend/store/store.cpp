#include "backend/store/store.h"

#include <array>

namespace zivo::store {

void SchemaRegistry::add(std::string owner, TableSetup setup) {
    entries_.push_back({std::move(owner), std::move(setup)});
}

void addServerTables(SchemaRegistry& schema) {
    schema.add("server", [](Database& db) {
        db.execute(
            "CREATE TABLE IF NOT EXISTS notes ("
            "id INTEGER PRIMARY KEY, title TEXT NOT NULL, body TEXT NOT NULL)");
        db.execute(
            "CREATE TABLE IF NOT EXISTS devices ("
            "name TEXT PRIMARY KEY, active INTEGER NOT NULL)");
        db.execute("CREATE TABLE IF NOT EXISTS settings (key TEXT PRIMARY KEY)");
        db.execute(
            "CREATE TABLE IF NOT EXISTS usage ("
            "day TEXT NOT NULL, model TEXT NOT NULL, requests INTEGER NOT NULL, "
            "input_tokens INTEGER NOT NULL, cached_tokens INTEGER NOT NULL, "
            "output_tokens INTEGER NOT NULL, web_searches INTEGER NOT NULL, "
            "cost REAL NOT NULL, PRIMARY KEY (day, model))");
        static constexpr std::array<const char*, 3> kDemoDevices = {"Desk lamp", "Living room lights",
                                                                    "Bedroom speaker"};
        auto seed = db.prepare("INSERT OR IGNORE INTO devices (name, active) VALUES (?1, 0)");
        for (const char* name : kDemoDevices) {
            seed.bindAll(name).run();
            seed.reset();
        }
    });
}

Store::Store(std::filesystem::path file, SchemaRegistry schema) : file_(std::move(file)), schema_(std::move(schema)) {}

Database Store::connect() const {
    Database db = Database::open(file_);
    Transaction transaction(db);
    for (const auto& entry : schema_.entries()) entry.setup(db);
    transaction.commit();
    return db;
}

}  // namespace zivo::store
