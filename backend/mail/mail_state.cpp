/*
 * Builds the one JSON object the Mail room is drawn from. mailState first settles the Google
 * client secret and the settings, then fills the lists and counts from queries that share one time
 * window and one label each. Apart from moving that secret it only reads, so it can be called
 * after any change to get the current picture.
 */
#include "backend/mail/mail_state.h"

#include <algorithm>
#include <vector>

#include "backend/mail/message/apple_mail.h"
#include "backend/mail/sorting/rule_sorting.h"
#include "backend/mail/store/ai_count.h"
#include "backend/mail/store/google_client_secret.h"
#include "backend/mail/store/mail_settings.h"
#include "backend/mail/store/message_store.h"
#include "backend/mail/store/settings_store.h"
#include "backend/mail/store/stored_message.h"
#include "backend/text/json.h"

namespace zivo::mail {
namespace {

using nlohmann::json;

// Three days: 3 x 86400 seconds.
constexpr double kRoomWindowSeconds = 259200;

json accounts(store::Database& db) {
    auto rows = db.prepare(
        "SELECT id, kind, email, config, status, error, last_check FROM mail_accounts "
        "ORDER BY kind, email");
    json list = json::array();
    while (rows.step()) {
        // A config that does not parse gives an empty nickname instead of failing the whole list.
        const auto config = text::parseJson(rows.text("config"));
        const auto nickname = config ? text::stringMember(*config, "nickname") : std::nullopt;
        json account{
            {"id", rows.text("id")},
            {"kind", rows.text("kind")},
            {"email", rows.text("email")},
            {"status", rows.text("status")},
            {"error", rows.isNull("error") ? json() : json(rows.text("error"))},
            {"last_check", rows.isNull("last_check") ? json() : json(rows.real("last_check"))},
            {"nickname", nickname.value_or("")},
        };
        // Only the exact word "builtin" counts as built in; a missing client or an unreadable
        // config is reported as custom.
        if (account["kind"] == "gmail") {
            const auto client = config ? text::stringMember(*config, "client") : std::nullopt;
            account["client"] = client == "builtin" ? "builtin" : "custom";
        }
        list.push_back(std::move(account));
    }
    return list;
}

// Newest first. The key settles ties, so messages received in the same second keep their order
// from one call to the next.
json newestWithLabel(store::Database& db, const char* label, double since, int limit, bool withSnippet) {
    auto rows = db.prepare(std::string("SELECT ") + kStoredMessageColumns +
                           " FROM mail_messages WHERE label = ? AND received >= ? ORDER BY received DESC, key "
                           "LIMIT ?");
    rows.bindAll(label, since, limit);
    json list = json::array();
    while (rows.step()) list.push_back(describe(readStoredMessage(rows), withSnippet));
    return list;
}

int countWithLabel(store::Database& db, const char* label, double since) {
    auto row = db.prepare("SELECT COUNT(*) AS n FROM mail_messages WHERE label = ? AND received >= ?");
    row.bindAll(label, since);
    // COUNT gives exactly one row, even when nothing matches, so the result of step needs no
    // check.
    row.step();
    return static_cast<int>(row.integer("n"));
}

json appleKnown(store::Database& db) {
    std::vector<std::string> ids = newestProviderIds(db, kAppleAccount);
    // Put in a fixed order, so the same set of ids gives the same list whatever order the store
    // returned them in.
    std::sort(ids.begin(), ids.end());
    return ids;
}

}  // namespace

json mailState(store::Database& db, SecretStore& secrets, double now, const std::string& today, bool aiReady,
               const SignInView& signIn) {
    // Must run before the settings are read and the store is asked, so that a secret still kept in
    // the database is found by googleClientSecret below.
    moveGoogleClientSecretToStore(db, secrets);
    json settings = readSettings(db);
    // The secret itself must not leave in the answer; the caller learns only whether one is set.
    settings.erase(kGoogleClientSecret);
    settings["google_client_secret_set"] = googleClientSecret(secrets).has_value();
    // A reference into settings, so settings must not change while it is in use.
    const json& clientId = settings["google_client_id"];
    const bool customClient = clientId.is_string() && !clientId.get<std::string>().empty();
    // Stays null when no client exists at all. The user's own client wins over the built-in one.
    json newSignInClient;
    if (customClient) {
        newSignInClient = "custom";
    } else if (signIn.builtinGoogleClient) {
        newSignInClient = "builtin";
    }

    const double since = now - kRoomWindowSeconds;
    json hidden = newestWithLabel(db, kPromo, since, 60, false);
    // Taken before hidden is moved into the answer; afterwards the list would be empty.
    const std::size_t hiddenCount = hidden.size();
    return json{
        {"settings", settings},
        {"accounts", accounts(db)},
        {"important", newestWithLabel(db, kImportant, since, 40, true)},
        {"hidden", std::move(hidden)},
        {"google",
         {{"builtin", signIn.builtinGoogleClient},
          {"custom", customClient},
          {"client", newSignInClient},
          {"readonly", kReadonlyLine},
          {"unverified", kUnverifiedLine}}},
        {"hidden_count", hiddenCount},
        {"normal_count", countWithLabel(db, kNormal, since)},
        {"oauth", signIn.oauth},
        {"ai", {{"today", aiUsedOn(db, today)}, {"cap", settings["ai_daily_cap"]}, {"ready", aiReady}}},
        {"privacy", kPrivacyLine},
        {"apple_known", appleKnown(db)},
    };
}

}  // namespace zivo::mail
