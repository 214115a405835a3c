#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "backend/shell/reply.h"
#include "backend/store/database.h"
#include "backend/store/store.h"

namespace zivo::shell {

// The app's picture of the stored state: what /state answers and what every
// path that changes it answers besides its own result. Each module that owns
// a part adds it at start, so the shell puts the picture together without
// knowing what notes or devices are.
//
// The picture is made once after each change and shared by every answer
// until the next one. A list part (every row of one table) is not read again
// whole: the store tells which rows the commits since the last picture
// wrote, and only their entries are read and serialised again; the part's
// text is joined from the kept entries. Any other part is read whole after
// each change, and so is every part when the store no longer remembers what
// changed or the schema changed. Writers that commit while a picture is
// being made share the next one; readers never wait for a writer.
class Snapshot {
public:
    using Part = std::function<nlohmann::json(store::Database&)>;

    // A part that lists the rows of one table, newest (highest rowid) first.
    struct ListPart {
        std::string table;
        // Every row's rowid and entry, newest first.
        std::function<std::vector<std::pair<std::int64_t, nlohmann::json>>(store::Database&)> all;
        // The entry of one row; none when the row is gone.
        std::function<std::optional<nlohmann::json>(store::Database&, std::int64_t rowid)> one;
    };

    // The picture of the data in `store`, whose commits tell when it changed.
    explicit Snapshot(const store::Store& store);
    ~Snapshot();

    // Throw std::logic_error when the key is already taken.
    void addPart(const std::string& key, Part part);
    void addList(const std::string& key, ListPart part);

    // Every part under its key, as of every commit made before the call,
    // with `result` merged over it.
    nlohmann::json with(store::Database& db, const nlohmann::json& result = nlohmann::json::object()) const;

    // The snapshot as a route's answer, its text made once per change.
    Reply reply(store::Database& db) const;

private:
    struct Picture;
    struct Kept;

    std::shared_ptr<const Picture> current(store::Database& db) const;
    nlohmann::json build(store::Database& db) const;
    void claim(const std::string& key);

    const store::Store& store_;
    std::map<std::string, Part> parts_;
    std::map<std::string, ListPart> lists_;
    mutable std::mutex building_;         // one picture is made at a time
    mutable std::unique_ptr<Kept> kept_;  // what the last picture was made from, under `building_`
    mutable std::mutex latestLock_;
    mutable std::shared_ptr<const Picture> latest_;
};

}  // namespace zivo::shell
