#include "backend/shell/snapshot.h"

#include <sqlite3.h>

#include <algorithm>
#include <stdexcept>

#include "backend/text/json.h"

namespace zivo::shell {

struct Snapshot::Picture {
    Picture(std::uint64_t count, std::string dumped) : commits(count), text(std::move(dumped)) {}

    std::uint64_t commits;  // every commit up to this count is in it
    std::string text;
    // Made from the text for the first answer that merges its own result.
    mutable std::once_flag parsed;
    mutable nlohmann::json json;

    const nlohmann::json& value() const {
        std::call_once(parsed, [this] { json = nlohmann::json::parse(text); });
        return json;
    }
};

// A list's entries, serialised, by rowid. Kept oldest first, so the common
// change, a new row, is added at the end; written newest first.
struct ListEntries {
    std::vector<std::pair<std::int64_t, std::string>> byRowid;
    std::size_t bytes = 0;  // every entry with the comma after it

    auto find(std::int64_t rowid) {
        return std::lower_bound(byRowid.begin(), byRowid.end(), rowid,
                                [](const auto& entry, std::int64_t id) { return entry.first < id; });
    }
    void put(std::int64_t rowid, std::string text) {
        bytes += text.size() + 1;
        auto at = find(rowid);
        if (at != byRowid.end() && at->first == rowid) {
            bytes -= at->second.size() + 1;
            at->second = std::move(text);
        } else {
            byRowid.emplace(at, rowid, std::move(text));
        }
    }
    void drop(std::int64_t rowid) {
        if (const auto at = find(rowid); at != byRowid.end() && at->first == rowid) {
            bytes -= at->second.size() + 1;
            byRowid.erase(at);
        }
    }
    void appendTo(std::string& out) const {
        out += '[';
        for (auto at = byRowid.rbegin(); at != byRowid.rend(); ++at) {
            if (at != byRowid.rbegin()) out += ',';
            out += at->second;
        }
        out += ']';
    }
};

// The serialised pieces the last picture was joined from.
struct Snapshot::Kept {
    std::uint64_t commits = 0;
    std::int64_t schemaVersion = -1;
    std::map<std::string, ListEntries, std::less<>> lists;
    std::map<std::string, std::string, std::less<>> texts;  // the other parts'
};

Snapshot::Snapshot(const store::Store& store) : store_(store) {}
Snapshot::~Snapshot() = default;

void Snapshot::claim(const std::string& key) {
    if (parts_.contains(key) || lists_.contains(key)) throw std::logic_error("snapshot part added twice: " + key);
}

void Snapshot::addPart(const std::string& key, Part part) {
    claim(key);
    parts_.emplace(key, std::move(part));
}

void Snapshot::addList(const std::string& key, ListPart part) {
    claim(key);
    lists_.emplace(key, std::move(part));
}

nlohmann::json Snapshot::build(store::Database& db) const {
    nlohmann::json answer = nlohmann::json::object();
    for (const auto& [key, part] : parts_) answer[key] = part(db);
    for (const auto& [key, list] : lists_) {
        nlohmann::json entries = nlohmann::json::array();
        for (auto& [rowid, entry] : list.all(db)) entries.push_back(std::move(entry));
        answer[key] = std::move(entries);
    }
    return answer;
}

namespace {

std::int64_t schemaVersionOf(store::Database& db) {
    auto row = db.prepare("PRAGMA schema_version");
    return row.step() ? row.integer("schema_version") : -1;
}

}  // namespace

std::shared_ptr<const Snapshot::Picture> Snapshot::current(store::Database& db) const {
    const auto isFresh = [this](std::uint64_t commits) {
        std::lock_guard lock(latestLock_);
        return latest_ && latest_->commits >= commits ? latest_ : nullptr;
    };
    // Inside a transaction the picture would show writes that may still be
    // rolled back: it is made for that answer alone.
    if (sqlite3_get_autocommit(db.handle()) == 0) {
        return std::make_shared<const Picture>(0, text::dumpJson(build(db)));
    }
    if (auto fresh = isFresh(store_.commits())) return fresh;
    std::lock_guard building(building_);
    // Whoever built while this one waited may have covered it already.
    if (auto fresh = isFresh(store_.commits())) return fresh;
    // Counted before reading: a commit counted is visible to the reads below.
    // A row a later commit wrote may be read too; that commit is counted
    // after this picture's, so the next picture reads the rest of it.
    const std::uint64_t commits = store_.commits();
    auto kept = std::make_unique<Kept>();
    try {
        // All parts from one read of the database.
        store::ReadTransaction read(db);
        kept->commits = commits;
        kept->schemaVersion = schemaVersionOf(db);
        std::optional<store::WrittenRows> written;
        if (kept_ && kept_->schemaVersion == kept->schemaVersion) {
            written = store_.writtenBetween(kept_->commits, commits);
        }
        for (const auto& [key, part] : parts_) kept->texts[key] = text::dumpJson(part(db));
        for (const auto& [key, list] : lists_) {
            ListEntries& entries = kept->lists[key];
            if (!written) {
                const auto all = list.all(db);
                // Oldest first, each added at the end.
                for (auto at = all.rbegin(); at != all.rend(); ++at) entries.put(at->first, text::dumpJson(at->second));
                continue;
            }
            entries = std::move(kept_->lists[key]);
            const auto rows = written->find(list.table);
            if (rows == written->end()) continue;
            for (const std::int64_t rowid : rows->second) {
                if (auto entry = list.one(db, rowid)) {
                    entries.put(rowid, text::dumpJson(*entry));
                } else {
                    entries.drop(rowid);
                }
            }
        }
    } catch (...) {
        // The kept pieces may be half moved: the next picture is read whole.
        kept_.reset();
        throw;
    }
    // Keys in order, as the whole object would be written.
    std::map<std::string_view, std::string> keys;
    std::size_t size = 2;
    for (const auto& [key, text] : kept->texts) size += text.size();
    for (const auto& [key, entries] : kept->lists) size += entries.bytes + 2;
    for (const auto& [key, part] : parts_) size += (keys[key] = text::dumpJson(nlohmann::json(key))).size() + 2;
    for (const auto& [key, list] : lists_) size += (keys[key] = text::dumpJson(nlohmann::json(key))).size() + 2;
    std::string dumped;
    dumped.reserve(size);
    dumped += '{';
    for (const auto& [key, quoted] : keys) {
        if (dumped.size() > 1) dumped += ',';
        dumped += quoted;
        dumped += ':';
        if (const auto text = kept->texts.find(key); text != kept->texts.end()) {
            dumped += text->second;
        } else {
            kept->lists.find(key)->second.appendTo(dumped);
        }
    }
    dumped += '}';
    kept_ = std::move(kept);
    auto picture = std::make_shared<const Picture>(commits, std::move(dumped));
    std::lock_guard lock(latestLock_);
    latest_ = picture;
    return picture;
}

nlohmann::json Snapshot::with(store::Database& db, const nlohmann::json& result) const {
    nlohmann::json answer = current(db)->value();
    for (const auto& [key, value] : result.items()) answer[key] = value;
    return answer;
}

Reply Snapshot::reply(store::Database& db) const {
    std::shared_ptr<const Picture> picture = current(db);
    const std::string* text = &picture->text;
    return Reply::ofShared("application/json", std::shared_ptr<const std::string>(std::move(picture), text));
}

}  // namespace zivo::shell
