#pragma once

#include <memory>
#include <optional>
#include <string>

namespace zivo::mail {

inline constexpr const char* kSecretService = "com.zivo.mail";
inline constexpr const char* kSecretLabel = "Zivo mail";
inline constexpr const char* kCouldNotSaveSecret = "Could not save the password in your keyring.";

// Where the accounts' secrets live (an IMAP app password, a refresh token, the
// custom Google client secret), one per account name; never a plain file.
class SecretStore {
public:
    virtual ~SecretStore() = default;

    // Keeps the secret under `account`, replacing any before. Throws
    // MailError "Invalid account." for a name that is not of the account-id
    // form, and kCouldNotSaveSecret when the store cannot keep it.
    virtual void set(const std::string& account, const std::string& secret) = 0;

    // The secret, or nothing when there is none or the store cannot be read.
    virtual std::optional<std::string> get(const std::string& account) = 0;

    // Forgets the secret; a name of the wrong form, or one without a secret,
    // changes nothing.
    virtual void remove(const std::string& account) = 0;
};

// Secrets kept only in this process: what ZIVO_SECRET_STORE=memory selects for tests.
std::shared_ptr<SecretStore> memorySecretStore();

// The desktop's Secret Service (the login keyring over D-Bus), reached when a
// secret is first needed; a desktop without one refuses to keep a secret.
std::shared_ptr<SecretStore> secretServiceStore();

// The store the program uses: the Secret Service, or the in-memory store when
// the environment sets ZIVO_SECRET_STORE=memory.
std::shared_ptr<SecretStore> openSecretStore();

}  // namespace zivo::mail
