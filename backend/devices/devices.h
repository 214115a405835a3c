#pragma once

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "backend/store/database.h"

namespace zivo::devices {

// A simulated device and whether it is on.
struct Device {
    std::string name;
    bool active = false;
};

// The `devices` table, with the three demo devices added when missing.
void createDevicesTable(store::Database& db);

// Every device, in the order they were added.
std::vector<Device> devicesInOrder(store::Database& db);

// The devices' part of the app's snapshot: device name -> on.
nlohmann::json devicesSnapshot(store::Database& db);

// Switches the device of that name; answers false when there is none.
bool setDeviceActive(store::Database& db, const std::string& name, bool active);

// /devices/set: switches a (simulated) device by `name` to `active`. An unknown
// name or a state that is not a boolean throws an unacceptable Refusal
// "Unknown device or invalid state". Runs inside a write
// (`store::Store::write`).
void setDevice(store::Database& db, const nlohmann::json& request);

}  // namespace zivo::devices
