#pragma once

#include <functional>
#include <map>
#include <nlohmann/json.hpp>
#include <string>

#include "backend/store/database.h"

namespace zivo::shell {

// The app's picture of the stored state: what /state answers and what every
// path that changes it answers besides its own result. Each module that owns
// a part adds it at start, so the shell puts the picture together without
// knowing what notes or devices are.
class Snapshot {
public:
    using Part = std::function<nlohmann::json(store::Database&)>;

    // Throws std::logic_error when the key is already taken.
    void addPart(const std::string& key, Part part);

    // Every part under its key.
    nlohmann::json of(store::Database& db) const;

    // The snapshot with `result` merged over it.
    nlohmann::json with(store::Database& db, const nlohmann::json& result = nlohmann::json::object()) const;

private:
    std::map<std::string, Part> parts_;
};

}  // namespace zivo::shell
