/*
 * Lists the devices and switches them on or off by name, refusing requests that do not match a
 * stored device.
 */
#include "backend/server/devices.h"

#include "backend/server/failures.h"
#include "backend/server/request_fields.h"
#include "backend/text/json.h"

namespace zivo::server {

std::vector<Device> devicesInOrder(store::Database& db) {
    std::vector<Device> devices;
    auto rows = db.prepare("SELECT name, active FROM devices ORDER BY rowid");
    while (rows.step()) devices.push_back(Device{rows.text("name"), rows.integer("active") != 0});
    return devices;
}

bool setDeviceActive(store::Database& db, const std::string& name, bool active) {
    db.run("UPDATE devices SET active = ?1 WHERE name = ?2", active, name);
    // SQLite counts matched rows even when the value stays the same, so switching on a device that
    // is already on still returns true. False means no device has this name.
    return db.changes() > 0;
}

void setDevice(store::Database& db, const nlohmann::json& request) {
    const RequestError refused(400, "Unknown device or invalid state");
    const auto name = text::stringMember(request, "name");
    const nlohmann::json active = memberOrNull(request, "active");
    if (!name || !active.is_boolean()) throw refused;
    store::Transaction transaction(db);
    // Throwing here skips the commit.
    if (!setDeviceActive(db, *name, active.get<bool>())) throw refused;
    transaction.commit();
}

}  // namespace zivo::server
