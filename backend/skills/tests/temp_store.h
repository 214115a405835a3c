/*
 * Sets up a throwaway database for a test: the constructor makes a folder and registers the
 * tables, connect() hands out connections, and the destructor deletes the folder.
 */
#pragma once

#include "backend/devices/devices.h"
#include "backend/store/store.h"
#include "testing/backend/temporary_folder.h"

#include <filesystem>
#include <optional>

namespace zivo::skills::testing {

// A database file of the test's own, with the devices table (steps switch devices) and the module's.
class TempStore {
public:
    explicit TempStore(void (*addTables)(store::Database&)) {
        folder_ = zivo::testing::makeTemporaryFolder("zivo-skills");
        store::SchemaRegistry schema;
        schema.add("devices", devices::createDevicesTable);
        schema.add("module", addTables);
        store_.emplace(folder_ / store::kDatabaseFileName, std::move(schema));
    }
    ~TempStore() {
        // With an error_code, a file-system error is not thrown; an exception leaving a destructor
        // would end the program.
        std::error_code ignored;
        std::filesystem::remove_all(folder_, ignored);
    }
    TempStore(const TempStore&) = delete;
    TempStore& operator=(const TempStore&) = delete;

    store::Database connect() const { return store_->connect(); }

private:
    std::filesystem::path folder_;
    // Optional, because the store can be built only after the constructor body has made the folder
    // and filled the schema.
    std::optional<store::Store> store_;
};

}  // namespace zivo::skills::testing
