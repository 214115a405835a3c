/*
 * Reads the mail settings as defaults with the stored rows on top, and saves a change after
 * checking all of it. The Google client secret takes a separate path into the secret store, while
 * the other values go to mail_settings as JSON text.
 */
#include "backend/mail/store/settings_store.h"

#include <map>

#include "backend/mail/message/mail_error.h"
#include "backend/mail/store/google_client_secret.h"
#include "backend/mail/store/mail_settings.h"
#include "backend/shell/failures.h"
#include "backend/text/json.h"

namespace zivo::mail {

nlohmann::json readSettings(store::Database& db) {
    std::map<std::string, std::string> stored;
    auto rows = db.prepare("SELECT key, value FROM mail_settings");
    while (rows.step()) stored[rows.text("key")] = rows.text("value");
    return overlaySettings(stored);
}

nlohmann::json saveSettings(store::Database& db, const nlohmann::json& changes, SecretStore& secrets) {
    SettingsChange change = checkSettingsChange(changes);
    if (change.refusal) throw shell::Refusal::unacceptable(*change.refusal);
    // Has to run before the new secret is kept; afterwards, an old secret still in the table would
    // overwrite it.
    moveGoogleClientSecretToStore(db, secrets);
    if (change.accepted.contains(kGoogleClientSecret)) {
        try {
            keepGoogleClientSecret(secrets, change.accepted[kGoogleClientSecret].get<std::string>());
        } catch (const MailError& failure) {
            // Thrown before the transaction starts, so none of the other changes is written when
            // the secret cannot be kept.
            throw shell::Refusal::serviceFailed(failure.what());
        }
        // Taken out so that the loop below does not write the secret into the table.
        change.accepted.erase(kGoogleClientSecret);
    }
    store::Transaction transaction(db);
    for (const auto& [key, value] : change.accepted.items()) {
        db.run("INSERT OR REPLACE INTO mail_settings (key, value) VALUES (?, ?)", key, text::dumpJson(value));
    }
    transaction.commit();
    // Reads back from the table, so the answer also holds the settings that were not changed.
    return readSettings(db);
}

}  // namespace zivo::mail
