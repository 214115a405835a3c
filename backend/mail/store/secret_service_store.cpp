/*
 * Keeps secrets in the desktop keyring through libsecret's blocking calls, and picks the store the
 * program uses. Each item is found by a single attribute, the account name, under one schema
 * shared by all three operations. Only a failed save is reported to the caller; a failed lookup
 * looks like a missing secret and a failed removal passes silently.
 */
#include <libsecret/secret.h>

#include <cstdlib>
#include <string_view>

#include "backend/mail/message/mail_error.h"
#include "backend/mail/store/account_id.h"
#include "backend/mail/store/secret_store.h"

namespace zivo::mail {
namespace {

const SecretSchema* mailSchema() {
    // Static, so the returned pointer stays valid. The entry with a null name ends the attribute
    // list. Changing the schema name or the attribute would leave items saved earlier unfound.
    static const SecretSchema schema = {
        kSecretService,
        SECRET_SCHEMA_NONE,
        {{"account", SECRET_SCHEMA_ATTRIBUTE_STRING}, {nullptr, SECRET_SCHEMA_ATTRIBUTE_STRING}},
        0,
        nullptr,
        nullptr,
        nullptr,
        nullptr,
        nullptr,
        nullptr,
        nullptr,
    };
    return &schema;
}

// The messages of a Secret Service error may name the item; only whether it
// failed matters to the caller.
struct ErrorSlot {
    // Must start as null, as GLib expects of an error slot before a call.
    GError* error = nullptr;
    // Frees the error on each way out, including the throw in set.
    ~ErrorSlot() {
        if (error) g_error_free(error);
    }
};

class SecretServiceStore : public SecretStore {
public:
    void set(const std::string& account, const std::string& secret) override {
        if (!isAccountId(account)) throw MailError("Invalid account.");
        ErrorSlot slot;
        // The attributes are a variable argument list of name and value pairs, so the closing
        // nullptr is required.
        const gboolean stored =
            secret_password_store_sync(mailSchema(), SECRET_COLLECTION_DEFAULT, kSecretLabel, secret.c_str(), nullptr,
                                       &slot.error, "account", account.c_str(), nullptr);
        if (!stored || slot.error) throw MailError(kCouldNotSaveSecret);
    }

    std::optional<std::string> get(const std::string& account) override {
        if (!isAccountId(account)) return std::nullopt;
        ErrorSlot slot;
        gchar* found =
            secret_password_lookup_sync(mailSchema(), nullptr, &slot.error, "account", account.c_str(), nullptr);
        // Null means either no such item or a failed lookup.
        if (!found) return std::nullopt;
        std::string secret(found);
        // The text belongs to libsecret's caller and is copied first; this call also wipes the
        // memory before freeing it.
        secret_password_free(found);
        return secret;
    }

    void remove(const std::string& account) override {
        if (!isAccountId(account)) return;
        ErrorSlot slot;
        secret_password_clear_sync(mailSchema(), nullptr, &slot.error, "account", account.c_str(), nullptr);
    }
};

}  // namespace

std::shared_ptr<SecretStore> secretServiceStore() {
    return std::make_shared<SecretServiceStore>();
}

std::shared_ptr<SecretStore> openSecretStore() {
    const char* choice = std::getenv("ZIVO_SECRET_STORE");
    // Only the exact text "memory" selects the in-memory store; an unset variable or another value
    // leads to the Secret Service.
    if (choice && std::string_view(choice) == "memory") return memorySecretStore();
    return secretServiceStore();
}

}  // namespace zivo::mail
