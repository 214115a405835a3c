/*
 * Builds the notes and devices state as JSON and lays a route's own result over it.
 */
#include "backend/server/snapshot.h"

#include "backend/server/devices.h"
#include "backend/server/notes.h"

namespace zivo::server {

nlohmann::json snapshot(store::Database& db) {
    nlohmann::json notes = nlohmann::json::array();
    for (const auto& note : notesNewestFirst(db)) {
        notes.push_back({{"id", note.id}, {"title", note.title}, {"body", note.body}});
    }
    nlohmann::json devices = nlohmann::json::object();
    // Keyed by name: the JSON object sorts its keys, so the row order is not visible in the
    // answer.
    for (const auto& device : devicesInOrder(db)) devices[device.name] = device.active;
    return {{"notes", std::move(notes)}, {"devices", std::move(devices)}};
}

nlohmann::json withSnapshot(store::Database& db, const nlohmann::json& result) {
    nlohmann::json answer = snapshot(db);
    // Merges top-level keys only; a "devices" key in `result` replaces the whole device map.
    for (const auto& [key, value] : result.items()) answer[key] = value;
    return answer;
}

}  // namespace zivo::server
