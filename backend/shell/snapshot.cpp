#include "backend/shell/snapshot.h"

#include <sqlite3.h>

#include <algorithm>
#include <stdexcept>

#include "backend/text/json.h"

namespace zivo::shell {

struct Snapshot::Picture {
    Picture(std::uint64_t count, std::shared_ptr<const std::string> written)
        : commits(count), text(std::move(written)) {}

    std::uint64_t commits;  // every commit up to this count is in it
    // Shared with the next picture when no commit since changed it.
    std::shared_ptr<const std::string> text;
    // Made from the text for the first answer that merges its own result.
    mutable std::once_flag parsed;
    mutable nlohmann::json json;

    const nlohmann::json& value() const {
        std::call_once(parsed, [this] { json = nlohmann::json::parse(*text); });
        return json;
    }
};

namespace {

// The place of a row's entry that is not in the last text yet.
constexpr std::size_t kNew = std::string::npos;

// One row of a list part: where its entry is in the last text, or, from its
// read until the next text is written, the entry itself.
struct Row {
    std::int64_t rowid;
    std::size_t at;  // kNew: in `entry`
    std::size_t size;
    std::string entry;
};

// A list's rows by rowid. Kept oldest first, so the common change, a new
// row, is added at the end; written newest first.
struct Rows {
    std::vector<Row> byRowid;
    std::size_t bytes = 0;  // every entry's size

    std::vector<Row>::iterator find(std::int64_t rowid) {
        return std::lower_bound(byRowid.begin(), byRowid.end(), rowid,
                                [](const Row& row, std::int64_t id) { return row.rowid < id; });
    }
    void put(std::int64_t rowid, std::string entry) {
        auto row = find(rowid);
        if (row == byRowid.end() || row->rowid != rowid) row = byRowid.insert(row, Row{rowid, kNew, 0, {}});
        bytes = bytes - row->size + entry.size();
        row->at = kNew;
        row->size = entry.size();
        row->entry = std::move(entry);
    }
    void drop(std::int64_t rowid) {
        if (const auto row = find(rowid); row != byRowid.end() && row->rowid == rowid) {
            bytes -= row->size;
            byRowid.erase(row);
        }
    }
    // Writes the list into `out`, each run of rows that were neighbours in
    // `last` copied from it at once, and notes where each row now is.
    void writeInto(std::string& out, const std::string* last) {
        out += '[';
        std::size_t runFrom = kNew;  // the run not yet copied: [runFrom, runTo) of `last`
        std::size_t runTo = 0;
        const auto copyRun = [&] {
            if (runFrom != kNew) out.append(*last, runFrom, runTo - runFrom);
            runFrom = kNew;
        };
        for (auto row = byRowid.rbegin(); row != byRowid.rend(); ++row) {
            if (row->at != kNew && runFrom != kNew && row->at == runTo + 1) {
                // The comma between the neighbours comes along.
                const std::size_t now = out.size() + (row->at - runFrom);
                runTo = row->at + row->size;
                row->at = now;
                continue;
            }
            copyRun();
            if (row != byRowid.rbegin()) out += ',';
            const std::size_t now = out.size();
            if (row->at == kNew) {
                out += row->entry;
                std::string().swap(row->entry);
            } else {
                runFrom = row->at;
                runTo = row->at + row->size;
            }
            row->at = now;
        }
        copyRun();
        out += ']';
    }
};

std::int64_t schemaVersionOf(store::Database& db) {
    auto row = db.prepare("PRAGMA schema_version");
    return row.step() ? row.integer("schema_version") : -1;
}

}  // namespace

// The pieces the last text was written from.
struct Snapshot::Kept {
    std::uint64_t commits = 0;
    std::int64_t schemaVersion = -1;
    std::shared_ptr<const std::string> text;                // the rows' places are in it
    std::map<std::string, std::string, std::less<>> parts;  // each part's value, serialised
    std::map<std::string, Rows, std::less<>> lists;
};

Snapshot::Snapshot(const store::Store& store) : store_(store) {}
Snapshot::~Snapshot() = default;

void Snapshot::claim(const std::string& key) {
    if (quotedKeys_.contains(key)) throw std::logic_error("snapshot part added twice: " + key);
    quotedKeys_.emplace(key, text::dumpJson(nlohmann::json(key)));
    // The next picture is read whole, with the new part.
    std::lock_guard building(building_);
    kept_.reset();
    latest_.store(nullptr);
}

void Snapshot::addPart(const std::string& key, std::string table, Part part) {
    claim(key);
    parts_.emplace(key, TablePart{std::move(table), std::move(part)});
}

void Snapshot::addList(const std::string& key, ListPart part) {
    claim(key);
    lists_.emplace(key, std::move(part));
}

nlohmann::json Snapshot::build(store::Database& db) const {
    nlohmann::json answer = nlohmann::json::object();
    for (const auto& [key, part] : parts_) answer[key] = part.read(db);
    for (const auto& [key, list] : lists_) {
        nlohmann::json entries = nlohmann::json::array();
        for (auto& [rowid, entry] : list.all(db)) entries.push_back(std::move(entry));
        answer[key] = std::move(entries);
    }
    return answer;
}

std::shared_ptr<const Snapshot::Picture> Snapshot::fresh() const {
    auto latest = latest_.load();
    return latest && latest->commits >= store_.commits() ? latest : nullptr;
}

std::shared_ptr<const Snapshot::Picture> Snapshot::current(store::Database& db) const {
    // Inside a transaction the picture would show writes that may still be
    // rolled back: it is made for that answer alone.
    if (sqlite3_get_autocommit(db.handle()) == 0) {
        return std::make_shared<const Picture>(0, std::make_shared<const std::string>(text::dumpJson(build(db))));
    }
    if (auto picture = fresh()) return picture;
    std::lock_guard building(building_);
    // Whoever made one while this one waited may have covered it already.
    if (auto picture = fresh()) return picture;
    return make(db);
}

std::shared_ptr<const Snapshot::Picture> Snapshot::make(store::Database& db) const {
    // Counted before reading: a commit counted is visible to the reads below.
    // A row a later commit wrote may be read too; that commit is counted
    // after this picture's, so the next picture reads the rest of it.
    const std::uint64_t commits = store_.commits();
    try {
        // All parts from one read of the database.
        store::ReadTransaction reading(db);
        const std::int64_t schemaVersion = schemaVersionOf(db);
        std::optional<store::WrittenRows> written;
        if (kept_ && kept_->schemaVersion == schemaVersion) written = store_.writtenBetween(kept_->commits, commits);
        if (!written) kept_ = std::make_unique<Kept>();
        kept_->commits = commits;
        kept_->schemaVersion = schemaVersion;
        if (read(db, *kept_, written)) kept_->text = std::make_shared<const std::string>(spliced(*kept_));
    } catch (...) {
        // The kept pieces may be half read: the next picture is read whole.
        kept_.reset();
        throw;
    }
    auto picture = std::make_shared<const Picture>(commits, kept_->text);
    latest_.store(picture);
    return picture;
}

// Reads the pieces the commits since the last picture wrote (every piece
// when that is not known) into `kept`; answers whether any was read.
bool Snapshot::read(store::Database& db, Kept& kept, const std::optional<store::WrittenRows>& written) const {
    bool changed = !written;
    for (const auto& [key, part] : parts_) {
        if (written && !written->contains(part.table)) continue;
        kept.parts[key] = text::dumpJson(part.read(db));
        changed = true;
    }
    for (const auto& [key, list] : lists_) {
        Rows& rows = kept.lists[key];
        if (!written) {
            const auto all = list.all(db);
            rows.byRowid.reserve(all.size());
            // Oldest first, each added at the end.
            for (auto at = all.rbegin(); at != all.rend(); ++at) rows.put(at->first, text::dumpJson(at->second));
            continue;
        }
        const auto found = written->find(list.table);
        if (found == written->end()) continue;
        changed = true;
        for (const std::int64_t rowid : found->second) {
            if (auto entry = list.one(db, rowid)) {
                rows.put(rowid, text::dumpJson(*entry));
            } else {
                rows.drop(rowid);
            }
        }
    }
    return changed;
}

// The next text: the last one with the pieces read since put in, written
// as the whole object would be, keys in order.
std::string Snapshot::spliced(Kept& kept) const {
    std::size_t size = 2;
    for (const auto& [key, quoted] : quotedKeys_) size += quoted.size() + 2;
    for (const auto& [key, value] : kept.parts) size += value.size();
    for (const auto& [key, rows] : kept.lists) size += rows.bytes + rows.byRowid.size() + 2;
    std::string text;
    text.reserve(size);
    text += '{';
    for (const auto& [key, quoted] : quotedKeys_) {
        if (text.size() > 1) text += ',';
        text += quoted;
        text += ':';
        if (const auto part = kept.parts.find(key); part != kept.parts.end()) {
            text += part->second;
        } else {
            kept.lists[key].writeInto(text, kept.text.get());
        }
    }
    text += '}';
    return text;
}

nlohmann::json Snapshot::with(store::Database& db, const nlohmann::json& result) const {
    nlohmann::json answer = current(db)->value();
    for (const auto& [key, value] : result.items()) answer[key] = value;
    return answer;
}

Reply Snapshot::reply(store::Database& db) const {
    return Reply::ofShared("application/json", current(db)->text);
}

Reply Snapshot::replyAfter(const std::function<void(store::Database&)>& work) const {
    ++writing_;
    struct Answered {
        std::atomic<int>& writing;
        ~Answered() { --writing; }
    } answered{writing_};
    store_.write(work);
    store::Database db = store_.connect();
    return reply(db);
}

Reply Snapshot::latest() const {
    std::shared_ptr<const Picture> picture = latest_.load();
    if (!picture || picture->commits < store_.commits()) {
        std::unique_lock building(building_, std::defer_lock);
        if (!picture) {
            // With none made yet there is nothing to answer meanwhile.
            building.lock();
        } else if (writing_ == 0) {
            (void)building.try_lock();
        }
        if (building.owns_lock()) {
            picture = fresh();
            if (!picture) {
                store::Database db = store_.connect();
                picture = make(db);
            }
        }
    }
    return Reply::ofShared("application/json", picture->text);
}

}  // namespace zivo::shell
