/*
 * Signs Gmail and Outlook accounts in and supplies their access tokens afterwards. startOauth
 * records a Flow for the provider and runs a LoopbackFlow on its own thread; the redirect reaches
 * finishSignIn, which trades the code for tokens, stores the refresh token and saves the account.
 * oauthStatus reports how each flow stands, and accessToken later answers from the cache or
 * refreshes. lock_ guards flows_, serving_, tokens_ and the changing fields of a Flow. Running
 * listeners are stopped and joined without it, because their handlers take it too.
 */
#include "backend/mail/sign_in/oauth_accounts.h"

#include <iostream>

#include "backend/mail/message/mail_error.h"
#include "backend/mail/sign_in/id_token.h"
#include "backend/mail/sign_in/pkce.h"
#include "backend/mail/store/account_id.h"
#include "backend/mail/store/saved_account.h"
#include "backend/mail/store/settings_store.h"
#include "backend/shell/failures.h"
#include "backend/store/storage_error.h"
#include "backend/text/case_mapping.h"
#include "backend/text/json.h"
#include "backend/text/string_ops.h"

namespace zivo::mail {
namespace {

using nlohmann::json;

double nowSeconds() {
    return std::chrono::duration<double>(std::chrono::system_clock::now().time_since_epoch()).count();
}

std::string textOf(const json& value, const char* key) {
    return text::stringMember(value, key).value_or("");
}

// Empty text becomes JSON null, so the status shows a missing error or address as null rather than
// "".
json textOrNull(const std::string& value) {
    return value.empty() ? json() : json(value);
}

// Yields the part before the colon, such as "gmail". An id without a colon comes back whole,
// because substr then runs to the end.
std::string kindOf(const std::string& accountId) {
    return accountId.substr(0, accountId.find(':'));
}

OauthClient microsoftClient(store::Database& db) {
    const json id = readSettings(db)["microsoft_client_id"];
    if (!id.is_string()) return {};
    return {id.get<std::string>(), "", "custom"};
}

// Google lets the user leave single permissions unticked, so a successful answer may still lack
// mail access. An answer without "scope" passes, since OAuth lets a server omit it when everything
// asked for was granted. Whole scopes are compared, so a longer one with the same beginning does
// not count.
bool grantsGmailReadonly(const json& tokens) {
    const auto granted = text::stringMember(tokens, "scope");
    if (!granted) return true;
    for (const auto& scope : text::split(*granted)) {
        if (scope == kGmailReadonlyScope) return true;
    }
    return false;
}

}  // namespace

OauthAccounts::OauthAccounts(Options options) : options_(std::move(options)) {}

// The listener threads call back into this object, so they must end before its members go. All are
// told to stop before the first join, which lets them wind down side by side.
OauthAccounts::~OauthAccounts() {
    std::vector<Serving> serving;
    {
        std::lock_guard guard(lock_);
        serving.swap(serving_);
    }
    for (auto& each : serving) each.listener->stop();
    for (auto& each : serving) each.thread.join();
}

json OauthAccounts::startOauth(store::Database& db, const json& providerName,
                               const std::optional<std::string>& loginHint, bool open) {
    // Everything that can be refused is checked before any state changes, so a refused start
    // leaves a sign-in already under way untouched.
    const auto provider =
        providerName.is_string() ? oauthProvider(providerName.get<std::string>(), options_.addresses) : std::nullopt;
    if (!provider) throw shell::Refusal::unacceptable("Choose Gmail or Outlook.");
    std::optional<std::string> hint;
    if (loginHint) {
        std::string address = text::lower(text::strip(*loginHint));
        if (!address.empty() && !looksLikeAddress(address)) throw shell::Refusal::unacceptable("Unknown account.");
        // A blank hint counts as no hint and is not refused.
        if (!address.empty()) hint = std::move(address);
    }
    const OauthClient client = provider->name == "gmail"
                                   ? googleClient(db, *options_.secrets, options_.builtinGoogleClient)
                                   : microsoftClient(db);
    if (client.id.empty()) throw shell::Refusal::unacceptable("Add the client ID in Mail settings first.");

    // Only the challenge goes into the URL; the verifier stays in the Exchange and is sent with
    // the code. The state value is what LoopbackFlow compares with the redirect's.
    const PkcePair pkce = pkcePair();
    const std::string state = signInState();
    auto flow = std::make_shared<Flow>();
    flow->provider = provider->name;
    flow->started = nowSeconds();
    flow->loginHint = hint.value_or("");
    flow->client = client.source;

    // An older listener of the provider would still take its redirect and
    // connect an account the app no longer waits for: it ends before the new
    // one starts, so each provider has one listener at most.
    std::vector<Serving> older;
    {
        std::lock_guard guard(lock_);
        // Taking the listeners and cancelling the flow happen under one lock, so a redirect that
        // arrives while they shut down is turned away by finishSignIn.
        older = takeServing(provider->name);
        if (const auto old = flows_.find(provider->name); old != flows_.end() && old->second->state == "waiting") {
            old->second->state = "cancelled";
        }
    }
    for (auto& each : older) each.listener->stop();
    // lock_ must be free here: an old listener may be inside finishSignIn or endIfWaiting, which
    // both need it, and joining while holding it would deadlock.
    for (auto& each : older) each.thread.join();

    // Shared because the handlers are made before the redirect URI is known. The URI is filled in
    // once the listener has its port and before serve() starts, so finishSignIn finds it complete.
    auto exchange = std::make_shared<Exchange>(Exchange{*provider, client, pkce.verifier, {}});
    LoopbackFlow::Handlers handlers{
        [this, flow, exchange](const std::string& code) { return finishSignIn(flow, *exchange, code); },
        [this, flow] { endIfWaiting(flow); }};
    auto listener = std::make_shared<LoopbackFlow>(provider->redirectHost, state, handlers, options_.listenerLife);
    exchange->redirectUri = listener->redirectUri();
    const std::string url = authUrl(*provider, client.id, exchange->redirectUri, pkce.challenge, state, hint);

    {
        std::lock_guard guard(lock_);
        reapFinished();
        // lock_ was free while the older listeners ended, so another call may have stored a flow
        // for this provider in the meantime.
        if (const auto old = flows_.find(provider->name); old != flows_.end() && old->second->state == "waiting") {
            old->second->state = "cancelled";
        }
        flows_[provider->name] = flow;
        // Set as the thread's last step, after serve() has returned; reapFinished relies on that.
        // The thread holds the listener and this flag by shared pointer, so both last as long as
        // it runs.
        auto finished = std::make_shared<std::atomic<bool>>(false);
        serving_.push_back({provider->name, listener, std::thread([listener, finished] {
                                listener->serve();
                                *finished = true;
                            }),
                            finished});
    }
    // The browser is opened last, when the port is bound and the flow is recorded, so even a very
    // quick redirect finds both.
    if (open && options_.openBrowser) options_.openBrowser(url);
    return json{{"state", "waiting"}, {"provider", provider->name}, {"url", url}};
}

// Returns only once the listener has ended. A value that is not text is ignored, an unknown
// provider matches nothing, and a flow that has already connected or failed keeps its result.
void OauthAccounts::cancelOauth(const json& provider) {
    if (!provider.is_string()) return;
    std::vector<Serving> serving;
    {
        std::lock_guard guard(lock_);
        serving = takeServing(provider.get<std::string>());
        const auto flow = flows_.find(provider.get<std::string>());
        if (flow != flows_.end() && flow->second->state == "waiting") flow->second->state = "cancelled";
    }
    for (auto& each : serving) each.listener->stop();
    for (auto& each : serving) each.thread.join();
}

// A flow stays listed after it ends, until the next start for its provider replaces it, so its
// outcome can still be read later.
json OauthAccounts::oauthStatus() const {
    std::lock_guard guard(lock_);
    json status = json::object();
    for (const auto& [provider, flow] : flows_) {
        status[provider] = {{"state", flow->state},
                            {"error", textOrNull(flow->error)},
                            {"email", textOrNull(flow->email)},
                            {"login_hint", textOrNull(flow->loginHint)}};
    }
    return status;
}

// Called when no code came. The check keeps an outcome that was already reached from being
// overwritten.
void OauthAccounts::endIfWaiting(const std::shared_ptr<Flow>& flow) {
    std::lock_guard guard(lock_);
    if (flow->state == "waiting") flow->state = "cancelled";
}

// The caller holds lock_. Joining under it is fine for these threads alone: the flag is set after
// serve() returned, so they no longer need the lock.
void OauthAccounts::reapFinished() {
    for (auto each = serving_.begin(); each != serving_.end();) {
        if (*each->finished) {
            each->thread.join();
            each = serving_.erase(each);
        } else {
            ++each;
        }
    }
}

// The caller holds lock_ and, after releasing it, must stop and join what it gets: destroying a
// std::thread that is still joinable terminates the program.
std::vector<OauthAccounts::Serving> OauthAccounts::takeServing(const std::string& provider) {
    std::vector<Serving> taken;
    for (auto each = serving_.begin(); each != serving_.end();) {
        if (each->provider == provider) {
            taken.push_back(std::move(*each));
            each = serving_.erase(each);
        } else {
            ++each;
        }
    }
    return taken;
}

// Runs on the listener's side, not in the startOauth call. The requests are made without lock_, so
// status calls are not held up. Failures come back as an outcome with a sentence, which both the
// page and the flow show.
SignInOutcome OauthAccounts::finishSignIn(const std::shared_ptr<Flow>& flow, const Exchange& exchange,
                                          const std::string& code) {
    {
        // A redirect that raced the flow's replacement or cancelling connects nothing.
        std::lock_guard guard(lock_);
        if (flow->state != "waiting") return {false, {}};
    }
    // Stays empty when no sentence fits; the page then shows its general one and the status a null
    // error.
    std::string failure;
    try {
        FormFields form{{"grant_type", "authorization_code"},
                        {"code", code},
                        {"client_id", exchange.client.id},
                        {"redirect_uri", exchange.redirectUri},
                        {"code_verifier", exchange.verifier}};
        if (exchange.provider.name == "gmail" && !exchange.client.secret.empty()) {
            form.emplace_back("client_secret", exchange.client.secret);
        }
        const json tokens = call({"POST", exchange.provider.tokenUrl, std::nullopt, form, std::nullopt});
        const std::string refreshToken = textOf(tokens, "refresh_token");
        const std::string accessToken = textOf(tokens, "access_token");
        // Both are required: the access token alone would serve only until it expires, and
        // accessToken() needs the refresh token after that.
        if (refreshToken.empty() || accessToken.empty()) {
            throw MailError("The sign-in did not give Zivo access. Try again.");
        }
        if (exchange.provider.name == "gmail" && !grantsGmailReadonly(tokens)) {
            throw MailError("Zivo needs “Read your email”. Sign in again and tick that box.");
        }
        const std::string email = text::lower(text::strip(signedInAddress(exchange, tokens)));
        // The address was lowercased above, so signing in again with different capitals gives the
        // same id, not a second account.
        const std::string account = exchange.provider.name + ":" + email;
        if (email.empty() || !isAccountId(account)) throw MailError("Could not read the account’s address.");

        // Nothing is stored until all the checks have passed. The refresh token goes first, so if
        // storing it throws, no account is saved without one.
        options_.secrets->set(account, refreshToken);
        cacheToken(account, tokens, accessToken);
        // A connection is opened here because the one given to startOauth belongs to a call that
        // may have returned long ago.
        store::Database db = options_.connect();
        // The client's source is kept with a Gmail account so that accessToken can refresh with
        // the same client.
        saveAccount(db, account, exchange.provider.name, email,
                    exchange.provider.name == "gmail" ? json{{"client", exchange.client.source}} : json::object());
        std::lock_guard guard(lock_);
        flow->state = "connected";
        flow->email = email;
        flow->account = account;
        return {true, email};
    } catch (const MailError& error) {
        failure = error.what();
    } catch (const shell::Refusal& refusal) {
        failure = refusal.what();
    } catch (const store::StorageError& error) {
        // The account could not be kept: its cause is logged, not the account.
        std::cerr << std::string("zivo-backend: signed-in account not saved: ") + error.what() + "\n" << std::flush;
        failure = shell::kCouldNotSave;
    } catch (const std::exception&) {
        // Whatever else broke carries no sentence meant for the user.
    }
    std::lock_guard guard(lock_);
    flow->state = "failed";
    flow->error = failure;
    return {false, failure};
}

// For Gmail the ID token saves a request; the profile is asked only when the token gives no usable
// address. For Outlook, "mail" can be empty, and the user principal name then takes its place.
std::string OauthAccounts::signedInAddress(const Exchange& exchange, const json& tokens) {
    const std::string accessToken = textOf(tokens, "access_token");
    if (exchange.provider.name == "gmail") {
        if (auto email = idTokenEmail(textOf(tokens, "id_token"))) return *email;
        const json profile = call({"GET", options_.addresses.gmail.url("/gmail/v1/users/me/profile"), accessToken,
                                   std::nullopt, std::nullopt});
        return textOf(profile, "emailAddress");
    }
    const json me =
        call({"GET", options_.addresses.graph.url("/v1.0/me?" + formEncode({{"$select", "mail,userPrincipalName"}})),
              accessToken, std::nullopt, std::nullopt});
    const std::string mail = textOf(me, "mail");
    return mail.empty() ? textOf(me, "userPrincipalName") : mail;
}

void OauthAccounts::cacheToken(const std::string& accountId, const json& answer, const std::string& token) {
    double lifetime = 3000;
    if (answer.is_object() && answer.contains("expires_in") && answer["expires_in"].is_number()) {
        lifetime = answer["expires_in"].get<double>();
    }
    std::lock_guard guard(lock_);
    // Expiry is set 60 s early so that a token is not handed out just before it ends: "expires_in"
    // 3600 caches it for 3540 s, and an answer without it for 2940 s. A lifetime under 60 s is
    // already past, so the next call refreshes.
    tokens_[accountId] = {token, nowSeconds() + lifetime - 60};
}

// Answers from the cache while the token lasts, else refreshes it. ReauthNeeded means that only a
// new sign-in helps. lock_ covers the lookup alone and is free during the refresh.
std::string OauthAccounts::accessToken(store::Database& db, const AccountRow& account) {
    {
        std::lock_guard guard(lock_);
        const auto cached = tokens_.find(account.id);
        if (cached != tokens_.end() && cached->second.expiry > nowSeconds()) return cached->second.token;
    }
    const auto refreshToken = options_.secrets->get(account.id);
    if (!refreshToken || refreshToken->empty()) {
        throw ReauthNeeded("Sign in again: Zivo has no access to this account.");
    }
    const auto provider = oauthProvider(account.kind, options_.addresses);
    if (!provider) throw MailError("The mail service returned an error.");
    OauthClient client;
    if (provider->name == "gmail") {
        // A refresh token works only with the client it was given to.
        const std::string which = text::stringMember(account.config, "client") == "builtin" ? "builtin" : "custom";
        client = googleClient(db, *options_.secrets, options_.builtinGoogleClient, which);
        if (client.id.empty()) {
            throw ReauthNeeded("Sign in again: the Google sign-in this account used is no longer set up.");
        }
    } else {
        client = microsoftClient(db);
    }
    FormFields form{{"grant_type", "refresh_token"}, {"refresh_token", *refreshToken}, {"client_id", client.id}};
    if (!client.secret.empty()) form.emplace_back("client_secret", client.secret);
    if (provider->name == "outlook") form.emplace_back("scope", provider->scope);
    const json answer = call({"POST", provider->tokenUrl, std::nullopt, form, std::nullopt});

    const std::string rotated = textOf(answer, "refresh_token");
    // A service may replace the refresh token on each use, and the old one may then stop working.
    // The new one is stored before the access token is checked, so it is kept even if that check
    // throws.
    if (!rotated.empty() && rotated != *refreshToken) options_.secrets->set(account.id, rotated);
    const std::string token = textOf(answer, "access_token");
    if (token.empty()) throw ReauthNeeded("Sign in again: the account refused Zivo.");
    cacheToken(account.id, answer, token);
    return token;
}

// A failed request gives false instead of an exception. An empty 2xx answer counts as success,
// because httpJson turns it into {}.
bool OauthAccounts::revoke(const std::string& refreshToken) {
    try {
        call({"POST", options_.addresses.googleToken.url("/revoke"), std::nullopt, FormFields{{"token", refreshToken}},
              std::nullopt});
        return true;
    } catch (const MailError&) {
        return false;
    }
}

// Must run while the refresh token is still in the secret store, since revoking needs it; this
// method does not remove it from there. The cached access token is dropped whether or not revoking
// worked. Only Gmail accounts are revoked, so others give false.
bool OauthAccounts::releaseAccount(const std::string& accountId) {
    bool revoked = false;
    if (kindOf(accountId) == "gmail") {
        if (const auto refreshToken = options_.secrets->get(accountId); refreshToken && !refreshToken->empty()) {
            revoked = revoke(*refreshToken);
        }
    }
    forget(accountId);
    return revoked;
}

void OauthAccounts::forget(const std::string& accountId) {
    std::lock_guard guard(lock_);
    tokens_.erase(accountId);
}

json OauthAccounts::call(const HttpCall& httpCall) {
    return httpJson(client_, httpCall);
}

}  // namespace zivo::mail
