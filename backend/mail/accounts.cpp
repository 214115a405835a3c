/*
 * Renames and removes rows of mail_accounts. A nickname lives inside the row's JSON config, so a
 * rename reads all accounts, looks for a clash and writes the config back in one transaction.
 * Disconnecting first deals with what lies outside the database, then deletes the stored mail and
 * the account together. Refusals are thrown before anything is changed.
 */
#include "backend/mail/accounts.h"

#include "backend/mail/store/account_id.h"
#include "backend/shell/failures.h"
#include "backend/text/case_mapping.h"
#include "backend/text/json.h"
#include "backend/text/string_ops.h"
#include "backend/text/utf8.h"

namespace zivo::mail {
namespace {

using nlohmann::json;

constexpr const char* kUnknownAccount = "Unknown account.";

std::string accountIdOf(const json& account) {
    if (!account.is_string() || !isAccountId(account.get<std::string>())) {
        throw shell::Refusal::unacceptable(kUnknownAccount);
    }
    return account.get<std::string>();
}

// A config that does not parse counts as having no nickname.
std::string nicknameIn(const std::string& config) {
    const auto parsed = text::parseJson(config);
    return parsed ? text::stringMember(*parsed, "nickname").value_or("") : "";
}

}  // namespace

std::optional<std::string> normalNickname(const std::string& raw) {
    std::string nickname = text::collapseSpaces(raw);
    // Measured after collapsing, so surplus spaces do not use up the 30. An empty result is valid
    // and differs from nothing.
    if (text::length(nickname) > 30 || nickname.find_first_of("<>@\"") != std::string::npos) return std::nullopt;
    return nickname;
}

void setNickname(store::Database& db, const json& account, const json& nickname) {
    std::optional<std::string> name;
    // Null and an empty string both clear the nickname; a number or other type leaves name unset
    // and is refused.
    if (nickname.is_null()) name = "";
    if (nickname.is_string()) name = normalNickname(nickname.get<std::string>());
    if (!name) throw shell::Refusal::unacceptable("Use a short nickname, like Work or Personal.");
    const std::string id = account.is_string() ? account.get<std::string>() : "";

    store::Transaction transaction(db);
    std::optional<json> config;
    std::optional<std::string> clash;
    auto rows = db.prepare("SELECT id, email, config FROM mail_accounts ORDER BY kind, email");
    while (rows.step()) {
        if (rows.text("id") == id) {
            config = text::parseJson(rows.text("config")).value_or(json::object());
            // The account is not compared with itself, so "work" can become "Work" without a
            // clash.
            continue;
        }
        const std::string taken = nicknameIn(rows.text("config"));
        if (!clash && !name->empty() && text::equalIgnoringCase(taken, *name)) {
            clash = rows.text("email") + " is already called " + taken + ".";
        }
    }
    // The loop runs through all rows before either refusal, so an unknown account is reported
    // ahead of a clash.
    if (!config) throw shell::Refusal::unacceptable(kUnknownAccount);
    if (clash) throw shell::Refusal::unacceptable(*clash);
    // Valid JSON may still be an array or a number, on which setting a member by name would throw.
    if (!config->is_object()) config = json::object();
    if (name->empty()) {
        config->erase("nickname");
    } else {
        (*config)["nickname"] = *name;
    }
    db.run("UPDATE mail_accounts SET config = ? WHERE id = ?", text::dumpJson(*config), id);
    transaction.commit();
}

bool disconnect(store::Database& db, const json& account, SecretStore& secrets, const MailProviders& providers,
                const std::function<bool(const std::string&)>& release) {
    const std::string id = accountIdOf(account);
    // Revoking reads the refresh token, so it runs before the secret goes;
    // its failure never holds up the removal.
    const bool revoked = release ? release(id) : false;
    secrets.remove(id);
    // The part of the id before the colon is the provider's key, so "imap:x" looks up "imap";
    // without such a provider the step is skipped.
    if (const auto provider = providers.find(id.substr(0, id.find(':'))); provider != providers.end()) {
        provider->second->forget(id);
    }
    // One transaction for both deletes, so a failure between them cannot leave an account stripped
    // of its mail.
    store::Transaction transaction(db);
    db.run("DELETE FROM mail_messages WHERE account = ?", id);
    db.run("DELETE FROM mail_accounts WHERE id = ?", id);
    transaction.commit();
    return revoked;
}

}  // namespace zivo::mail
