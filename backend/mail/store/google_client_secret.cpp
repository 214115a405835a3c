/*
 * Keeps the custom Google client's secret under one fixed name and carries over a copy found in
 * mail_settings. The name has the account-id form, which the secret stores demand before they keep
 * anything.
 */
#include "backend/mail/store/google_client_secret.h"

#include "backend/mail/message/mail_error.h"
#include "backend/mail/store/mail_settings.h"
#include "backend/text/json.h"
#include "backend/text/string_ops.h"

namespace zivo::mail {

std::optional<std::string> googleClientSecret(SecretStore& secrets) {
    auto secret = secrets.get(kGoogleClientSecretAccount);
    // An empty stored secret counts as none, so callers have one case to test.
    if (secret && secret->empty()) return std::nullopt;
    return secret;
}

void keepGoogleClientSecret(SecretStore& secrets, const std::string& secret) {
    if (secret.empty()) {
        secrets.remove(kGoogleClientSecretAccount);
    } else {
        secrets.set(kGoogleClientSecretAccount, secret);
    }
}

void moveGoogleClientSecretToStore(store::Database& db, SecretStore& secrets) {
    auto row = db.prepare("SELECT value FROM mail_settings WHERE key = ?");
    row.bindAll(kGoogleClientSecret);
    if (!row.step()) return;
    const auto value = text::parseJson(row.text("value"));
    const std::string secret = value && value->is_string() ? text::strip(value->get<std::string>()) : "";
    // The save comes before the delete: if it throws, the early return leaves the row for a later
    // call. A blank or non-text value has nothing to save, and its row is simply deleted.
    try {
        if (!secret.empty()) secrets.set(kGoogleClientSecretAccount, secret);
    } catch (const MailError&) {
        return;
    }
    db.run("DELETE FROM mail_settings WHERE key = ?", kGoogleClientSecret);
}

}  // namespace zivo::mail
