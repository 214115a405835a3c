/*
 * Keeps classified messages in the database. A batch is classified against the stored sender
 * verdicts and known addresses, inserted row by row, and followed by a purge of old rows. The
 * queries hand back sender knowledge and recent provider ids.
 */
#include "backend/mail/message_store.h"

#include "backend/mail/classification.h"

namespace zivo::mail {

SenderKnowledge loadSenders(store::Database& db) {
    SenderKnowledge senders;
    auto verdicts = db.prepare("SELECT sender, verdict FROM mail_senders");
    while (verdicts.step()) senders.verdicts[verdicts.text("sender")] = verdicts.text("verdict");
    auto known = db.prepare("SELECT email FROM mail_known");
    while (known.step()) senders.known.insert(known.text("email"));
    return senders;
}

void storeMessages(store::Database& db, const std::vector<TakenMessage>& taken, double now) {
    std::vector<MessageRecord> messages;
    messages.reserve(taken.size());
    for (const auto& item : taken) messages.push_back(item.message);
    // Results are matched to messages by index below, so classify must return one per message in
    // the same order.
    const std::vector<Classification> sorted = classify(messages, loadSenders(db));

    auto insert = db.prepare(
        "INSERT OR IGNORE INTO mail_messages (key, account, provider_id, from_name, from_email, subject, received, "
        "snippet, unread, label, reason, source, summary, reminder, link, added) "
        "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)");
    for (std::size_t i = 0; i < taken.size(); ++i) {
        const MessageRecord& message = taken[i].message;
        const Classification& result = sorted[i];
        // The one prepared statement serves every row, so it is reset before new values are bound.
        insert.reset();
        insert
            .bindAll(taken[i].account + "|" + message.id, taken[i].account, message.id, message.fromName,
                     message.fromEmail, message.subject, message.date, message.snippet, message.unread, result.label,
                     result.reason, result.source, result.summary, result.reminder, message.link, now)
            .run();
    }
    // The purge covers all accounts and runs last, so a message that arrives already too old does
    // not stay. With now at 1800000000 the limit is 1798790400, and a message received exactly
    // then is kept.
    db.run("DELETE FROM mail_messages WHERE received < ?", now - kKeepSeconds);
}

// Newest means by received time, not by when the row was added.
std::vector<std::string> newestProviderIds(store::Database& db, const std::string& account) {
    auto rows = db.prepare("SELECT provider_id FROM mail_messages WHERE account = ? ORDER BY received DESC LIMIT 400");
    rows.bindAll(account);
    std::vector<std::string> ids;
    while (rows.step()) ids.push_back(rows.text("provider_id"));
    return ids;
}

}  // namespace zivo::mail
