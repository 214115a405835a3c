/*
 * Turns the rows of mail_accounts, apart from those of kind apple, into AccountRow values for the
 * providers.
 */
#include "backend/mail/store/mail_provider.h"

#include "backend/text/json.h"

namespace zivo::mail {

std::vector<AccountRow> fetchedAccounts(store::Database& db) {
    auto rows = db.prepare(
        "SELECT id, kind, email, config, status, cursor FROM mail_accounts WHERE kind != 'apple' "
        "ORDER BY kind, email");
    std::vector<AccountRow> accounts;
    while (rows.step()) {
        AccountRow account;
        account.id = rows.text("id");
        account.kind = rows.text("kind");
        account.email = rows.text("email");
        const auto config = text::parseJson(rows.text("config"));
        // Config that does not parse or is not an object leaves the default empty object in place.
        if (config && config->is_object()) account.config = *config;
        account.status = rows.text("status");
        // NULL stays nullopt, which keeps "no cursor yet" apart from an empty text.
        if (!rows.isNull("cursor")) account.cursor = rows.text("cursor");
        accounts.push_back(std::move(account));
    }
    return accounts;
}

}  // namespace zivo::mail
