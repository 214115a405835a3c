#pragma once

#include <atomic>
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
// until the next one; a picture is never changed once made. It is kept as
// its text and the place of every piece in it: a part's value, and each row
// of a list part. The store tells which rows the commits since the last
// picture wrote; only those rows' pieces, and the parts read from a table
// they touch, are read and serialised again, and the next text is the last
// one with those pieces put in, the rest copied in long runs. Every part is
// read whole when the store no longer remembers what changed or the schema
// changed. Writers that commit while a picture is being made share the
// next one.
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

    // A part read whole from `table`, read again only after a commit wrote
    // a row of it. Throw std::logic_error when the key is already taken.
    void addPart(const std::string& key, std::string table, Part part);
    void addList(const std::string& key, ListPart part);

    // Every part under its key, as of every commit made before the call,
    // with `result` merged over it.
    nlohmann::json with(store::Database& db, const nlohmann::json& result = nlohmann::json::object()) const;

    // The snapshot as the answer of a path that wrote: as of every commit
    // made before the call, so it holds the caller's own write.
    Reply reply(store::Database& db) const;

    // Runs `work` as one write of the store (`store::Store::write`) and
    // answers the picture that holds it; throws what the write threw.
    Reply replyAfter(const std::function<void(store::Database&)>& work) const;

    // The snapshot as a reader's answer: the last picture made. While a
    // writer of `replyAfter` is under way or a picture is being made, it is
    // answered at once, without waiting for them or for the database: that
    // writer answers its own client only once its picture is the last. When
    // neither is under way after a commit, the reader makes the picture.
    Reply latest() const;

private:
    struct Picture;
    struct Kept;

    std::shared_ptr<const Picture> current(store::Database& db) const;
    std::shared_ptr<const Picture> fresh() const;
    // Under `building_`.
    std::shared_ptr<const Picture> make(store::Database& db) const;
    bool read(store::Database& db, Kept& kept, const std::optional<store::WrittenRows>& written) const;
    std::string spliced(Kept& kept) const;
    nlohmann::json build(store::Database& db) const;
    void claim(const std::string& key);

    struct TablePart {
        std::string table;
        Part read;
    };

    const store::Store& store_;
    std::map<std::string, TablePart> parts_;
    std::map<std::string, ListPart> lists_;
    std::map<std::string, std::string> quotedKeys_;  // every key as written, in the order written
    mutable std::mutex building_;                    // one picture is made at a time
    mutable std::unique_ptr<Kept> kept_;             // what the last picture was made from, under `building_`
    mutable std::atomic<std::shared_ptr<const Picture>> latest_;
    mutable std::atomic<int> writing_{0};  // writers of `replyAfter` not yet answered
};

}  // namespace zivo::shell
