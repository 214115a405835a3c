#pragma once

#include <stdexcept>

namespace zivo::mail {

// A failure of a mail server, a provider or the secret store, carrying one
// sentence for the user and never a secret.
class MailError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// A mail failure that only a new sign-in mends: the account goes to status
// reauth until the user signs in again.
class ReauthNeeded : public MailError {
public:
    using MailError::MailError;
};

}  // namespace zivo::mail
