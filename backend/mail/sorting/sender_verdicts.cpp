/*
 * Keeps what the user taught about senders in the database and reads it back for rules(). A taught
 * verdict is stored for future mail and also applied to the messages already there, with the same
 * reason texts that rules() gives, so old and new mail read alike.
 */
#include "backend/mail/sorting/sender_verdicts.h"

#include "backend/mail/sorting/rule_sorting.h"
#include "backend/shell/failures.h"

namespace zivo::mail {

SenderKnowledge loadSenders(store::Database& db) {
    SenderKnowledge senders;
    auto verdicts = db.prepare("SELECT sender, verdict FROM mail_senders");
    while (verdicts.step()) senders.verdicts[verdicts.text("sender")] = verdicts.text("verdict");
    auto known = db.prepare("SELECT email FROM mail_known");
    while (known.step()) senders.known.insert(known.text("email"));
    return senders;
}

void teachVerdict(store::Database& db, const nlohmann::json& key, const nlohmann::json& verdict, double now) {
    // A JSON value that is not a string equals neither verdict, so it is refused like an unknown
    // word.
    const bool important = verdict == kVerdictImportant;
    if (!important && verdict != kVerdictNotImportant) {
        throw shell::Refusal::unacceptable("Choose important or not important.");
    }
    store::Transaction transaction(db);
    // Stays empty for a key that is not a string, a missing row, or a null or empty address, so
    // one check below covers them all.
    std::string sender;
    if (key.is_string()) {
        auto row = db.prepare("SELECT from_email FROM mail_messages WHERE key = ?");
        row.bindAll(key.get<std::string>());
        if (row.step() && !row.isNull("from_email")) sender = row.text("from_email");
    }
    if (sender.empty()) throw shell::Refusal::unacceptable("That email is no longer here.");

    db.run("INSERT OR REPLACE INTO mail_senders (sender, verdict, updated) VALUES (?, ?, ?)", sender,
           important ? kVerdictImportant : kVerdictNotImportant, now);
    // The verdict "not_important" becomes the label "promo"; the two sets of words are not
    // interchangeable.
    db.run("UPDATE mail_messages SET label = ?, reason = ?, source = 'you' WHERE from_email = ?",
           important ? kImportant : kPromo, important ? kReasonMarkedImportant : kReasonSaidNotImportant, sender);
    if (important) db.run("INSERT OR IGNORE INTO mail_known (email) VALUES (?)", sender);
    transaction.commit();
}

}  // namespace zivo::mail
