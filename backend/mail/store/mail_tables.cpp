/*
 * Creates the tables and the index that the mail stores read and write. Each statement skips what
 * exists already, so it can run again on a filled database, but for the same reason a column added
 * here does not reach a table that is already there.
 */
#include "backend/mail/store/mail_tables.h"

namespace zivo::mail {

void createMailTables(store::Database& db) {
    db.execute("CREATE TABLE IF NOT EXISTS mail_settings (key TEXT PRIMARY KEY, value TEXT NOT NULL)");
    db.execute(
        "CREATE TABLE IF NOT EXISTS mail_accounts (id TEXT PRIMARY KEY, kind TEXT NOT NULL, email TEXT NOT NULL, "
        "config TEXT NOT NULL DEFAULT '{}', status TEXT NOT NULL DEFAULT 'ok', error TEXT, cursor TEXT, "
        "last_check REAL)");
    // The key is the account, "|" and the provider's id. New rows take `notified` and `read_local`
    // from their defaults, since the insert does not name them.
    db.execute(
        "CREATE TABLE IF NOT EXISTS mail_messages (key TEXT PRIMARY KEY, account TEXT NOT NULL, "
        "provider_id TEXT NOT NULL, from_name TEXT, from_email TEXT, subject TEXT, received REAL, snippet TEXT, "
        "unread INTEGER, label TEXT NOT NULL, reason TEXT, source TEXT, summary TEXT, reminder TEXT, link TEXT, "
        "notified INTEGER NOT NULL DEFAULT 0, read_local INTEGER NOT NULL DEFAULT 0, added REAL NOT NULL)");
    // Helps the clean-up that deletes messages by their received time.
    db.execute("CREATE INDEX IF NOT EXISTS mail_messages_received ON mail_messages (received)");
    db.execute(
        "CREATE TABLE IF NOT EXISTS mail_senders (sender TEXT PRIMARY KEY, verdict TEXT NOT NULL, "
        "updated REAL NOT NULL)");
    db.execute("CREATE TABLE IF NOT EXISTS mail_known (email TEXT PRIMARY KEY)");
    // Adding to a day's count relies on `day` being the primary key, as its ON CONFLICT clause
    // needs a unique column.
    db.execute("CREATE TABLE IF NOT EXISTS mail_ai (day TEXT PRIMARY KEY, count INTEGER NOT NULL)");
    db.execute(
        "CREATE TABLE IF NOT EXISTS mail_drafts (id TEXT PRIMARY KEY, message_key TEXT NOT NULL, body TEXT NOT NULL, "
        "created REAL NOT NULL, state TEXT NOT NULL DEFAULT 'shown')");
}

}  // namespace zivo::mail
