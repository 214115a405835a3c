#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <nlohmann/json.hpp>
#include <string>

#include "backend/shell/reply.h"
#include "backend/store/database.h"
#include "backend/store/store.h"

namespace zivo::shell {

// The app's picture of the stored state: what /state answers and what every
// path that changes it answers besides its own result. Each module that owns
// a part adds it at start, so the shell puts the picture together without
// knowing what notes or devices are.
//
// The picture is built once after each change and shared by every answer
// until the next one: it holds every note, so building it for each answer
// made a busy writer's answers cost more the more notes there were. Writers
// that commit while a picture is being built share the next one.
class Snapshot {
public:
    using Part = std::function<nlohmann::json(store::Database&)>;

    // The picture of the data in `store`, whose commits tell when it changed.
    explicit Snapshot(const store::Store& store) : store_(store) {}

    // Throws std::logic_error when the key is already taken.
    void addPart(const std::string& key, Part part);

    // Every part under its key, as of every commit made before the call,
    // with `result` merged over it.
    nlohmann::json with(store::Database& db, const nlohmann::json& result = nlohmann::json::object()) const;

    // The snapshot as a route's answer, its text made once per change.
    Reply reply(store::Database& db) const;

private:
    struct Picture {
        std::uint64_t commits;  // every commit up to this count is in it
        nlohmann::json json;
        std::string text;
    };

    std::shared_ptr<const Picture> current(store::Database& db) const;
    nlohmann::json build(store::Database& db) const;

    const store::Store& store_;
    std::map<std::string, Part> parts_;
    mutable std::mutex building_;  // one picture is built at a time
    mutable std::mutex latestLock_;
    mutable std::shared_ptr<const Picture> latest_;
};

}  // namespace zivo::shell
