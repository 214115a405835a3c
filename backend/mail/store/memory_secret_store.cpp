/*
 * Holds secrets in a map that disappears with the object. One mutex guards each access, so threads
 * can share the store.
 */
#include <map>
#include <mutex>

#include "backend/mail/message/mail_error.h"
#include "backend/mail/store/account_id.h"
#include "backend/mail/store/secret_store.h"

namespace zivo::mail {
namespace {

class MemorySecretStore : public SecretStore {
public:
    void set(const std::string& account, const std::string& secret) override {
        // Refuses the same names as the Secret Service store, so a wrong name also shows up in a
        // run with this one.
        if (!isAccountId(account)) throw MailError("Invalid account.");
        std::lock_guard lock(mutex_);
        secrets_[account] = secret;
    }

    std::optional<std::string> get(const std::string& account) override {
        std::lock_guard lock(mutex_);
        const auto found = secrets_.find(account);
        if (found == secrets_.end()) return std::nullopt;
        // Returns a copy made while the lock is held, so a later change cannot affect it.
        return found->second;
    }

    void remove(const std::string& account) override {
        std::lock_guard lock(mutex_);
        // Erasing a name that is not there does nothing.
        secrets_.erase(account);
    }

private:
    std::mutex mutex_;
    std::map<std::string, std::string> secrets_;
};

}  // namespace

std::shared_ptr<SecretStore> memorySecretStore() {
    return std::make_shared<MemorySecretStore>();
}

}  // namespace zivo::mail
