#include "server/snapshot.h"

namespace zivo::server {

nlohmann::json snapshot(Database& db) {
    nlohmann::json notes = nlohmann::json::array();
    auto noteRows = db.prepare("SELECT id, title, body FROM notes ORDER BY id DESC");
    while (noteRows.step()) {
        notes.push_back({{"id", noteRows.integer("id")},
                         {"title", noteRows.text("title")},
                         {"body", noteRows.text("body")}});
    }
    nlohmann::json devices = nlohmann::json::object();
    auto deviceRows = db.prepare("SELECT name, active FROM devices");
    while (deviceRows.step()) devices[deviceRows.text("name")] = deviceRows.integer("active") != 0;
    return {{"notes", std::move(notes)}, {"devices", std::move(devices)}};
}

nlohmann::json withSnapshot(Database& db, const nlohmann::json& result) {
    nlohmann::json answer = snapshot(db);
    for (const auto& [key, value] : result.items()) answer[key] = value;
    return answer;
}

}  // namespace zivo::server
