#include "backend/store/store.h"

namespace zivo::store {

void SchemaRegistry::add(std::string owner, TableSetup setup) {
    entries_.push_back({std::move(owner), std::move(setup)});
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
