#include "server/devices.h"

#include "server/failures.h"

namespace zivo::server {

void setDevice(Database& db, const nlohmann::json& request) {
    const RequestError refused(400, "Unknown device or invalid state");
    auto name = request.find("name");
    auto active = request.find("active");
    if (name == request.end() || !name->is_string() || active == request.end() ||
        !active->is_boolean()) {
        throw refused;
    }
    Transaction transaction(db);
    db.run("UPDATE devices SET active = ?1 WHERE name = ?2", active->get<bool>(),
           name->get<std::string>());
    if (db.changes() == 0) throw refused;
    transaction.commit();
}

}  // namespace zivo::server
