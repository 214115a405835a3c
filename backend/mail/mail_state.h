#pragma once

#include <nlohmann/json.hpp>
#include <string>

#include "backend/mail/store/secret_store.h"
#include "backend/store/database.h"

namespace zivo::mail {

inline constexpr const char* kPrivacyLine =
    "Zivo sends the sender, subject and first lines of new mail to OpenAI to sort it.";
inline constexpr const char* kReadonlyLine = "Zivo can only read your mail. It can’t send or delete.";
inline constexpr const char* kUnverifiedLine = "If Google says “app not verified”, tap Advanced → Go to Zivo.";

// What the sign-in side adds to the room: whether a built-in Google client
// exists, and the newest sign-in flow of each provider.
struct SignInView {
    bool builtinGoogleClient = false;
    nlohmann::json oauth = nlohmann::json::object();
};

// The Mail room's view of the store at `now`; `today` is the local day the
// model's daily count is read for; `aiReady` whether a model client exists or
// can be made now. Whether a custom Google client secret is set comes from
// `secrets`.
nlohmann::json mailState(store::Database& db, SecretStore& secrets, double now, const std::string& today,
                         bool aiReady = false, const SignInView& signIn = {});

}  // namespace zivo::mail
