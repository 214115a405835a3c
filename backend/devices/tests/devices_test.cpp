/*
 * Tests the device functions directly on a real database file, without routes or a backend
 * process. Each test gets its own folder and store, with only the devices table registered. The
 * cases cover seeding again after a restart, row order and switching, and refused requests.
 */
#include "backend/devices/devices.h"

#include <gtest/gtest.h>

#include "backend/shell/failures.h"
#include "backend/store/store.h"
#include "testing/backend/temporary_folder.h"

namespace zivo::devices {
namespace {

using nlohmann::json;

class DevicesTest : public ::testing::Test {
protected:
    // The store's path is built from folder_, so folder_ must stay declared before store_: members
    // are initialised in order of declaration.
    DevicesTest() : store_(folder_ / store::kDatabaseFileName, schema()) {}
    void TearDown() override { std::filesystem::remove_all(folder_); }

    static store::SchemaRegistry schema() {
        store::SchemaRegistry registry;
        registry.add("devices", createDevicesTable);
        return registry;
    }

    std::filesystem::path folder_ = zivo::testing::makeTemporaryFolder("zivo-devices");
    store::Store store_;
};

TEST_F(DevicesTest, DemoDevicesAreSeededOnlyWhenMissing) {
    {
        // The inner block closes this connection before the second store opens the same file.
        store::Database db = store_.connect();
        EXPECT_EQ(devicesSnapshot(db),
                  json({{"Desk lamp", false}, {"Living room lights", false}, {"Bedroom speaker", false}}));
        setDevice(db, {{"name", "Desk lamp"}, {"active", true}});
        // Leaves one changed row and one missing row, so the next set-up has something to keep and
        // something to add.
        db.run("DELETE FROM devices WHERE name = ?1", "Bedroom speaker");
    }
    // The set-up runs again at the next start.
    const store::Store restarted(folder_ / store::kDatabaseFileName, schema());
    store::Database db = restarted.connect();
    // The lamp keeps its state, while the deleted speaker returns switched off.
    EXPECT_EQ(devicesSnapshot(db),
              json({{"Desk lamp", true}, {"Living room lights", false}, {"Bedroom speaker", false}}));
}

TEST_F(DevicesTest, DeviceRowsInOrderAndSwitched) {
    store::Database db = store_.connect();
    EXPECT_TRUE(setDeviceActive(db, "Living room lights", true));
    EXPECT_FALSE(setDeviceActive(db, "Toaster", true));
    std::vector<std::pair<std::string, bool>> rows;
    for (const auto& device : devicesInOrder(db)) rows.emplace_back(device.name, device.active);
    // Comparing lists also checks the order, which the JSON snapshot cannot show.
    EXPECT_EQ(rows, (std::vector<std::pair<std::string, bool>>{
                        {"Desk lamp", false}, {"Living room lights", true}, {"Bedroom speaker", false}}));
}

TEST_F(DevicesTest, DeviceSwitchRefusals) {
    store::Database db = store_.connect();
    // The cases are an unknown name, a number as state, a missing state and a name that is not
    // text.
    for (const json& request : {json{{"name", "Toaster"}, {"active", true}}, json{{"name", "Desk lamp"}, {"active", 1}},
                                json{{"name", "Desk lamp"}}, json{{"name", 3}, {"active", true}}}) {
        try {
            setDevice(db, request);
            // Reached only if nothing was thrown; it records the failure and lets the remaining
            // cases run.
            ADD_FAILURE() << request;
        } catch (const shell::Refusal& error) {
            EXPECT_EQ(error.kind(), shell::RefusalKind::unacceptable);
            EXPECT_STREQ(error.what(), "Unknown device or invalid state");
        }
    }
    EXPECT_EQ(devicesSnapshot(db)["Desk lamp"], false);
}

}  // namespace
}  // namespace zivo::devices
