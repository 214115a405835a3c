/*
 * Deletes remembered segments and items for the scope named in a JSON request, within one
 * transaction, and returns how many segments were removed.
 */
#include "backend/memory/deletion.h"

#include "backend/memory/local_days.h"
#include "backend/shell/failures.h"
#include "backend/shell/request_fields.h"

namespace zivo::memory {
namespace {

// The count covers segments only, so it is read before the second DELETE replaces it.
int deleteDay(store::Database& db, const std::string& day) {
    db.run("DELETE FROM memory_segments WHERE day = ?1", day);
    const int segments = db.changes();
    db.run("DELETE FROM memory_items WHERE day = ?1", day);
    return segments;
}

}  // namespace

int deleteMemory(store::Database& db, const nlohmann::json& request, const std::string& today) {
    const nlohmann::json scope = shell::memberOrNull(request, "scope");
    // A missing or non-string scope becomes an empty name and ends in the last refusal.
    const std::string name = scope.is_string() ? scope.get<std::string>() : std::string();
    store::Transaction transaction(db);
    int deleted = 0;
    if (name == "segment") {
        const auto id = shell::integerValue(shell::memberOrNull(request, "id"));
        if (!id) throw shell::Refusal::unacceptable("Which line?");
        // An unknown id deletes nothing and gives 0; items stay untouched in this scope.
        db.run("DELETE FROM memory_segments WHERE id = ?1", *id);
        deleted = db.changes();
    } else if (name == "today") {
        deleted = deleteDay(db, today);
    } else if (name == "day") {
        const nlohmann::json day = shell::memberOrNull(request, "day");
        if (!day.is_string() || !looksLikeDay(day.get<std::string>())) throw shell::Refusal::unacceptable("Which day?");
        deleted = deleteDay(db, day.get<std::string>());
    } else if (name == "all") {
        db.execute("DELETE FROM memory_segments");
        deleted = db.changes();
        db.execute("DELETE FROM memory_items");
    } else {
        throw shell::Refusal::unacceptable("Delete what?");
    }
    // Reached only after every delete of the scope has run.
    transaction.commit();
    return deleted;
}

}  // namespace zivo::memory
