/*
 * Gathers mail from the host's items and the account providers, sorts what the store does not hold
 * yet, and picks what to announce. Fetching and sorting come first and only collect results in
 * memory; one transaction then writes the account outcomes and the messages. Inside it the order
 * matters, because the notified column carries the decision from step to step: new rows are
 * stored, first-time accounts are silenced, the rest is read for announcing, and finally
 * everything is marked.
 */
#include "backend/mail/mail_check.h"

#include <algorithm>
#include <set>

#include "backend/mail/message/apple_mail.h"
#include "backend/mail/message/mail_error.h"
#include "backend/mail/sorting/announcement.h"
#include "backend/mail/sorting/model_sorter.h"
#include "backend/mail/store/message_store.h"
#include "backend/mail/store/stored_message.h"

namespace zivo::mail {
namespace {

// Counts entries of the host's list from its front, including those that are then skipped as
// malformed or already known.
constexpr std::size_t kAppleItemsPerCheck = 60;

// last_check is set only by a successful check, so an account whose first attempts failed still
// counts as new when one finally works.
std::vector<std::string> neverFetchedAccounts(store::Database& db) {
    auto rows = db.prepare("SELECT id FROM mail_accounts WHERE last_check IS NULL");
    std::vector<std::string> accounts;
    while (rows.step()) accounts.push_back(rows.text("id"));
    return accounts;
}

bool accountExists(store::Database& db, const std::string& account) {
    auto row = db.prepare("SELECT 1 AS found FROM mail_accounts WHERE id = ?");
    row.bindAll(account);
    return row.step();
}

std::vector<TakenMessage> takeAppleItems(store::Database& db, const nlohmann::json& items, double now) {
    const std::vector<std::string> newest = newestProviderIds(db, kAppleAccount);
    // Seeded with stored ids, so the one insert below drops both messages already stored and
    // repeats within the list.
    std::set<std::string> known(newest.begin(), newest.end());
    std::vector<TakenMessage> taken;
    const std::size_t count = std::min(items.size(), kAppleItemsPerCheck);
    for (std::size_t i = 0; i < count; ++i) {
        if (!items[i].is_object()) continue;
        MessageRecord message = parseApple(items[i], now);
        // The empty id is tested first and so never enters the set.
        if (message.id.empty() || !known.insert(message.id).second) continue;
        taken.push_back({kAppleAccount, std::move(message)});
    }
    return taken;
}

// How one fetched account came out of the check, written in its transaction.
struct AccountOutcome {
    std::string account;
    std::string status;  // ok, reauth or error
    std::string error;
    // Empty when the fetch failed or the provider gave none; the stored cursor then stays as it
    // is.
    std::optional<std::string> cursor;
};

// Fetches every account but Apple Mail, one after the other; a failure is
// the account's own and the others go on.
std::vector<AccountOutcome> fetchAccounts(store::Database& db, const MailProviders& providers,
                                          std::vector<TakenMessage>& taken, std::vector<std::string>& problems) {
    std::vector<AccountOutcome> outcomes;
    for (const AccountRow& account : fetchedAccounts(db)) {
        if (account.status == "reauth") {
            // No outcome is recorded here, so the account keeps its status and is reported again
            // at each check without its provider being asked.
            problems.push_back(account.email + ": Sign in again.");
            continue;
        }
        const auto provider = providers.find(account.kind);
        // A kind without a provider is passed over silently: no problem and no outcome.
        if (provider == providers.end()) continue;
        const std::vector<std::string> newest = newestProviderIds(db, account.id);
        try {
            FetchResult fetched = provider->second->fetch(db, account, {newest.begin(), newest.end()});
            // Runs only after fetch has returned, so an account that fails adds none of its
            // messages.
            for (auto& message : fetched.messages) taken.push_back({account.id, std::move(message)});
            outcomes.push_back({account.id, "ok", {}, std::move(fetched.cursor)});
        } catch (const ReauthNeeded& failure) {
            provider->second->forget(account.id);
            // The user gets a plain instruction, while the exception's own text goes to the
            // account's error column.
            problems.push_back(account.email + ": Sign in again.");
            outcomes.push_back({account.id, "reauth", failure.what(), std::nullopt});
        } catch (const MailError& failure) {
            problems.push_back(account.email + ": " + failure.what());
            outcomes.push_back({account.id, "error", failure.what(), std::nullopt});
        }
    }
    return outcomes;
}

// A failure leaves last_check and cursor alone, so the next fetch starts from the same place.
// Success clears the old error and moves the cursor only if there is a new one.
void recordOutcome(store::Database& db, const AccountOutcome& outcome, double now) {
    if (outcome.status != "ok") {
        db.run("UPDATE mail_accounts SET status = ?, error = ? WHERE id = ?", outcome.status, outcome.error,
               outcome.account);
        return;
    }
    db.run("UPDATE mail_accounts SET last_check = ?, status = 'ok', error = NULL WHERE id = ?", now, outcome.account);
    if (outcome.cursor) db.run("UPDATE mail_accounts SET cursor = ? WHERE id = ?", *outcome.cursor, outcome.account);
}

std::vector<StoredMessage> unannounced(store::Database& db) {
    auto rows = db.prepare(std::string("SELECT ") + kStoredMessageColumns + " FROM mail_messages WHERE notified = 0");
    std::vector<StoredMessage> messages;
    while (rows.step()) messages.push_back(readStoredMessage(rows));
    return messages;
}

}  // namespace

CheckResult check(store::Database& db, const std::optional<nlohmann::json>& appleItems, double now,
                  const MailProviders& providers, ModelSorter* sorter, const std::string& today) {
    // What is new is read before the write lock is taken: the model may take
    // seconds to sort it, and nobody else should wait to write meanwhile. Two
    // overlapping checks may then both take a message; it is stored once.
    std::vector<std::string> firstTime = neverFetchedAccounts(db);
    std::vector<TakenMessage> taken;
    if (appleItems) {
        // The Apple account has no row until its first items arrive, so the search for an empty
        // last_check cannot find it. This has to be asked before the insert further down.
        if (!accountExists(db, kAppleAccount)) firstTime.push_back(kAppleAccount);
        taken = takeAppleItems(db, *appleItems, now);
    }
    CheckResult result;
    const std::vector<AccountOutcome> outcomes = fetchAccounts(db, providers, taken, result.problems);
    // Filtered before sorting, so the model is not asked about mail that is already stored.
    const std::vector<TakenMessage> fresh = notStored(db, taken);
    std::vector<MessageRecord> messages;
    // Keeps the order of fresh, because storeSorted is given fresh and the sorted results side by
    // side.
    for (const auto& item : fresh) messages.push_back(item.message);
    const std::vector<Classification> sorted = classifyMessages(db, messages, sorter, today);

    store::Transaction transaction(db);
    if (appleItems) {
        // Creates the row the first time and leaves an existing one as it is; the update after it
        // then works in both cases.
        db.run("INSERT OR IGNORE INTO mail_accounts (id, kind, email) VALUES (?, 'apple', 'Desktop mail')",
               kAppleAccount);
        db.run("UPDATE mail_accounts SET last_check = ?, status = 'ok', error = NULL WHERE id = ?", now, kAppleAccount);
    }
    for (const auto& outcome : outcomes) recordOutcome(db, outcome, now);
    storeSorted(db, fresh, sorted, now);
    // Must come after storeSorted and before unannounced. If a new account brings 50 messages,
    // they are stored, marked here, and then missed by the query for notified = 0.
    for (const auto& account : firstTime) db.run("UPDATE mail_messages SET notified = 1 WHERE account = ?", account);

    // Counts what the sources delivered, before stored messages were filtered out, so it can be
    // higher than the number of new rows.
    result.fetched = static_cast<int>(taken.size());
    for (const auto& message : toAnnounce(unannounced(db), now)) result.newImportant.push_back(describe(message, true));
    // Also marks what toAnnounce left out, so a message passed over now is not announced by a
    // later check.
    db.run("UPDATE mail_messages SET notified = 1 WHERE notified = 0");
    transaction.commit();
    return result;
}

}  // namespace zivo::mail
