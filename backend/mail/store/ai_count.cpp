/*
 * Reads and raises the per-day count in mail_ai; a day without a row reads as 0 until the first
 * addition inserts it.
 */
#include "backend/mail/store/ai_count.h"

namespace zivo::mail {

int aiUsedOn(store::Database& db, const std::string& day) {
    auto row = db.prepare("SELECT count FROM mail_ai WHERE day = ?");
    row.bindAll(day);
    return row.step() ? static_cast<int>(row.integer("count")) : 0;
}

void addAiUse(store::Database& db, const std::string& day, int messages) {
    db.run("INSERT INTO mail_ai (day, count) VALUES (?1, ?2) ON CONFLICT(day) DO UPDATE SET count = count + ?2", day,
           messages);
}

}  // namespace zivo::mail
