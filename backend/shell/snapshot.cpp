#include "backend/shell/snapshot.h"

#include <stdexcept>

namespace zivo::shell {

void Snapshot::addPart(const std::string& key, Part part) {
    if (!parts_.emplace(key, std::move(part)).second) throw std::logic_error("snapshot part added twice: " + key);
}

nlohmann::json Snapshot::of(store::Database& db) const {
    nlohmann::json answer = nlohmann::json::object();
    for (const auto& [key, part] : parts_) answer[key] = part(db);
    return answer;
}

nlohmann::json Snapshot::with(store::Database& db, const nlohmann::json& result) const {
    nlohmann::json answer = of(db);
    for (const auto& [key, value] : result.items()) answer[key] = value;
    return answer;
}

}  // namespace zivo::shell
