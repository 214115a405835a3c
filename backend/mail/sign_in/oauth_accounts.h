#pragma once

#include <atomic>
#include <chrono>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "backend/mail/sign_in/google_client.h"
#include "backend/mail/sign_in/http_json.h"
#include "backend/mail/sign_in/loopback_flow.h"
#include "backend/mail/sign_in/oauth_provider.h"
#include "backend/mail/store/mail_provider.h"
#include "backend/mail/store/secret_store.h"
#include "backend/store/database.h"
#include "backend/upstream/upstream_client.h"

namespace zivo::mail {

// The Gmail and Outlook accounts the backend reaches through OAuth 2.0 for
// installed apps: sign-ins (authorization code with PKCE and a loopback
// redirect), their refresh tokens in the secret store, the access tokens in
// memory only, and revoking. One lock guards the sign-in flows, their
// listeners and the access tokens; no network call is made under it.
class OauthAccounts {
public:
    struct Options {
        std::shared_ptr<SecretStore> secrets;
        std::optional<OauthClient> builtinGoogleClient;
        ProviderAddresses addresses;
        // A database connection of its own, for a sign-in that finishes on
        // its listener's thread.
        std::function<store::Database()> connect;
        std::function<void(const std::string& url)> openBrowser;
        std::chrono::seconds listenerLife{300};
    };

    explicit OauthAccounts(Options options);
    // Stops every listener and waits for them.
    ~OauthAccounts();
    OauthAccounts(const OauthAccounts&) = delete;
    OauthAccounts& operator=(const OauthAccounts&) = delete;

    // Starts a sign-in of `provider` ("gmail", "outlook"), replacing (and
    // cancelling) one that still waits; opens the sign-in page when `open`.
    // Answers {state, provider, url}. Refuses (unacceptable shell::Refusal) an
    // unknown provider, a hint that is not an address, a missing client id;
    // MailError when no listener can be started.
    nlohmann::json startOauth(store::Database& db, const nlohmann::json& provider,
                              const std::optional<std::string>& loginHint, bool open);
    // A waiting sign-in of the provider becomes cancelled; its listener ends.
    void cancelOauth(const nlohmann::json& provider);
    // Provider → {state, error, email, login_hint} of its newest sign-in.
    nlohmann::json oauthStatus() const;

    // A valid access token for the account, refreshed when needed. Throws
    // ReauthNeeded when only a new sign-in helps, MailError otherwise.
    std::string accessToken(store::Database& db, const AccountRow& account);
    // Asks Google to revoke a refresh token; false on any failure.
    bool revoke(const std::string& refreshToken);
    // Before an account is removed: revokes a Gmail account's refresh token
    // and drops its access token. Answers whether revoking worked.
    bool releaseAccount(const std::string& accountId);
    // Drops the account's access token.
    void forget(const std::string& accountId);

    // One call to a provider through the shared connections.
    nlohmann::json call(const HttpCall& call);
    const ProviderAddresses& addresses() const { return options_.addresses; }
    bool hasBuiltinGoogleClient() const { return options_.builtinGoogleClient.has_value(); }

private:
    struct Flow {
        std::string state = "waiting";  // waiting, cancelled, connected, failed
        std::string provider;
        double started = 0;
        std::string loginHint;
        std::string client;
        std::string email;
        std::string account;
        std::string error;
    };
    struct CachedToken {
        std::string token;
        double expiry = 0;
    };
    struct Serving {
        std::string provider;
        std::shared_ptr<LoopbackFlow> listener;
        std::thread thread;
        std::shared_ptr<std::atomic<bool>> finished;
    };
    struct Exchange {
        OauthProvider provider;
        OauthClient client;
        std::string verifier;
        std::string redirectUri;
    };

    SignInOutcome finishSignIn(const std::shared_ptr<Flow>& flow, const Exchange& exchange, const std::string& code);
    std::string signedInAddress(const Exchange& exchange, const nlohmann::json& tokens);
    void cacheToken(const std::string& accountId, const nlohmann::json& answer, const std::string& token);
    void endIfWaiting(const std::shared_ptr<Flow>& flow);
    void reapFinished();
    std::vector<Serving> takeServing(const std::string& provider);

    Options options_;
    upstream::UpstreamClient client_;
    mutable std::mutex lock_;
    std::map<std::string, std::shared_ptr<Flow>> flows_;
    std::map<std::string, CachedToken> tokens_;
    std::vector<Serving> serving_;
};

}  // namespace zivo::mail
