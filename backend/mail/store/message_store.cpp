/*
 * Filters incoming messages against mail_messages, stores the sorted ones and lists the ids an
 * account already has. Both filtering and storing build the key as account, "|" and message id, so
 * the two must change together.
 */
#include "backend/mail/store/message_store.h"

namespace zivo::mail {

std::vector<TakenMessage> notStored(store::Database& db, std::vector<TakenMessage> taken) {
    auto stored = db.prepare("SELECT 1 AS found FROM mail_messages WHERE key = ?");
    std::vector<TakenMessage> fresh;
    for (auto& item : taken) {
        // The statement is reused for each message and has to be reset before new values are
        // bound.
        stored.reset();
        stored.bindAll(item.account + "|" + item.message.id);
        // Looks only at stored rows: the same new message twice in `taken` passes twice, and the
        // insert later ignores the second.
        if (!stored.step()) fresh.push_back(std::move(item));
    }
    return fresh;
}

void storeSorted(store::Database& db, const std::vector<TakenMessage>& taken, const std::vector<Classification>& sorted,
                 double now) {
    auto insert = db.prepare(
        "INSERT OR IGNORE INTO mail_messages (key, account, provider_id, from_name, from_email, subject, received, "
        "snippet, unread, label, reason, source, summary, reminder, link, added) "
        "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)");
    for (std::size_t i = 0; i < taken.size(); ++i) {
        const MessageRecord& message = taken[i].message;
        // `sorted` must hold a result for each taken message, in the same order.
        const Classification& result = sorted[i];
        insert.reset();
        insert
            .bindAll(taken[i].account + "|" + message.id, taken[i].account, message.id, message.fromName,
                     message.fromEmail, message.subject, message.date, message.snippet, message.unread, result.label,
                     result.reason, result.source, result.summary, result.reminder, message.link, now)
            .run();
    }
    // Runs after the inserts, so a message already older than the limit is stored and dropped in
    // the same call. Rows with a NULL `received` stay, as the comparison is not true for them.
    db.run("DELETE FROM mail_messages WHERE received < ?", now - kKeepSeconds);
}

std::vector<std::string> newestProviderIds(store::Database& db, const std::string& account) {
    auto rows = db.prepare("SELECT provider_id FROM mail_messages WHERE account = ? ORDER BY received DESC LIMIT 400");
    rows.bindAll(account);
    std::vector<std::string> ids;
    while (rows.step()) ids.push_back(rows.text("provider_id"));
    return ids;
}

}  // namespace zivo::mail
