#include "backend/shell/snapshot.h"

#include <sqlite3.h>

#include <stdexcept>

#include "backend/text/json.h"

namespace zivo::shell {

void Snapshot::addPart(const std::string& key, Part part) {
    if (!parts_.emplace(key, std::move(part)).second) throw std::logic_error("snapshot part added twice: " + key);
}

nlohmann::json Snapshot::build(store::Database& db) const {
    nlohmann::json answer = nlohmann::json::object();
    for (const auto& [key, part] : parts_) answer[key] = part(db);
    return answer;
}

std::shared_ptr<const Snapshot::Picture> Snapshot::current(store::Database& db) const {
    const auto isFresh = [this](std::uint64_t commits) {
        std::lock_guard lock(latestLock_);
        return latest_ && latest_->commits >= commits ? latest_ : nullptr;
    };
    // Inside a transaction the picture would show writes that may still be
    // rolled back: it is built for that answer alone.
    if (sqlite3_get_autocommit(db.handle()) == 0) {
        nlohmann::json json = build(db);
        std::string dumped = text::dumpJson(json);
        return std::make_shared<const Picture>(Picture{0, std::move(json), std::move(dumped)});
    }
    if (auto fresh = isFresh(store_.commits())) return fresh;
    std::lock_guard building(building_);
    // Whoever built while this one waited may have covered it already.
    if (auto fresh = isFresh(store_.commits())) return fresh;
    // Counted before reading: a commit counted is visible to the reads below.
    const std::uint64_t commits = store_.commits();
    nlohmann::json json;
    {
        // All parts from one read of the database.
        store::ReadTransaction read(db);
        json = build(db);
    }
    std::string dumped = text::dumpJson(json);
    auto picture = std::make_shared<const Picture>(Picture{commits, std::move(json), std::move(dumped)});
    std::lock_guard lock(latestLock_);
    latest_ = picture;
    return picture;
}

nlohmann::json Snapshot::with(store::Database& db, const nlohmann::json& result) const {
    nlohmann::json answer = current(db)->json;
    for (const auto& [key, value] : result.items()) answer[key] = value;
    return answer;
}

Reply Snapshot::reply(store::Database& db) const {
    return Reply::ofBytes("application/json", current(db)->text);
}

}  // namespace zivo::shell
