/*
 * Inserts a connected account or refreshes the one with the same id, with row and cursor written
 * in one transaction. For an existing account the given kind and email are not used.
 */
#include "backend/mail/store/saved_account.h"

#include "backend/text/json.h"

namespace zivo::mail {

void saveAccount(store::Database& db, const std::string& id, const std::string& kind, const std::string& email,
                 const nlohmann::json& config, const std::optional<std::string>& cursor) {
    store::Transaction transaction(db);
    std::optional<std::string> old;
    {
        // The inner block ends this query before the same row is written.
        auto row = db.prepare("SELECT config FROM mail_accounts WHERE id = ?");
        row.bindAll(id);
        if (row.step()) old = row.text("config");
    }
    if (!old) {
        db.run("INSERT INTO mail_accounts (id, kind, email, config, status) VALUES (?, ?, ?, ?, 'ok')", id, kind, email,
               text::dumpJson(config));
    } else {
        // An old config that cannot be read as an object is replaced by an empty one.
        nlohmann::json merged = text::parseJson(*old).value_or(nlohmann::json::object());
        if (!merged.is_object()) merged = nlohmann::json::object();
        // Merges top-level keys only: {"a":1,"b":2} with {"b":3} gives {"a":1,"b":3}.
        for (const auto& [key, value] : config.items()) merged[key] = value;
        db.run("UPDATE mail_accounts SET config = ?, status = 'ok', error = NULL WHERE id = ?", text::dumpJson(merged),
               id);
    }
    // Without a cursor the stored one stays.
    if (cursor) db.run("UPDATE mail_accounts SET cursor = ? WHERE id = ?", *cursor, id);
    transaction.commit();
}

}  // namespace zivo::mail
