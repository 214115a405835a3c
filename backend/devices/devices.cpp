/*
 * Keeps the simulated devices in one table, from seeding to switching. Both the ordered list and
 * the snapshot come from the same query, and request handling checks the fields before it passes
 * them to the update.
 */
#include "backend/devices/devices.h"

#include <array>

#include "backend/shell/failures.h"
#include "backend/shell/request_fields.h"
#include "backend/text/json.h"

namespace zivo::devices {

void createDevicesTable(store::Database& db) {
    db.execute(
        "CREATE TABLE IF NOT EXISTS devices ("
        "name TEXT PRIMARY KEY, active INTEGER NOT NULL)");
    static constexpr std::array<const char*, 3> kDemoDevices = {"Desk lamp", "Living room lights", "Bedroom speaker"};
    // The name is the primary key, so an existing row is left alone: a lamp that is on stays on
    // when the set-up runs again.
    auto seed = db.prepare("INSERT OR IGNORE INTO devices (name, active) VALUES (?1, 0)");
    for (const char* name : kDemoDevices) {
        seed.bindAll(name).run();
        // SQLite refuses new bindings on a statement that has run but was not reset.
        seed.reset();
    }
}

std::vector<Device> devicesInOrder(store::Database& db) {
    std::vector<Device> devices;
    auto rows = db.prepare("SELECT name, active FROM devices ORDER BY rowid");
    while (rows.step()) devices.push_back(Device{rows.text("name"), rows.integer("active") != 0});
    return devices;
}

nlohmann::json devicesSnapshot(store::Database& db) {
    nlohmann::json devices = nlohmann::json::object();
    // A JSON object sorts its keys, so the order of the rows is lost here.
    for (const auto& device : devicesInOrder(db)) devices[device.name] = device.active;
    return devices;
}

bool setDeviceActive(store::Database& db, const std::string& name, bool active) {
    db.run("UPDATE devices SET active = ?1 WHERE name = ?2", active, name);
    // SQLite counts matched rows even when the value stays the same, so switching on a device that
    // is already on still answers true.
    return db.changes() > 0;
}

void setDevice(store::Database& db, const nlohmann::json& request) {
    const shell::Refusal refused = shell::Refusal::unacceptable("Unknown device or invalid state");
    const auto name = text::stringMember(request, "name");
    const nlohmann::json& active = shell::memberOrNull(request, "active");
    // A missing "active" arrives as null and is refused here, as is a number such as 1.
    if (!name || !active.is_boolean()) throw refused;
    if (!setDeviceActive(db, *name, active.get<bool>())) throw refused;
}

}  // namespace zivo::devices
