/*
 * Supplies the fixed facts of the two sign-in providers and builds the page address a sign-in
 * opens. Service addresses come first, oauthProvider turns them into one provider's endpoints,
 * scope and extra parameters, and authUrl joins those with the values of a single sign-in. Nothing
 * is kept between calls.
 */
#include "backend/mail/sign_in/oauth_provider.h"

namespace zivo::mail {

ProviderAddresses providerAddresses() {
    // One switch moves all three Google services together, while Microsoft's sign-in and Graph
    // each have their own.
    constexpr const char* google = "ZIVO_TEST_GOOGLE_BASE";
    return {upstream::serviceAddress("https://accounts.google.com", google),
            upstream::serviceAddress("https://oauth2.googleapis.com", google),
            upstream::serviceAddress("https://gmail.googleapis.com", google),
            upstream::serviceAddress("https://login.microsoftonline.com", "ZIVO_TEST_MICROSOFT_BASE"),
            upstream::serviceAddress("https://graph.microsoft.com", "ZIVO_TEST_GRAPH_BASE")};
}

// The match is exact and case-sensitive, so "Gmail" gives nothing. Both scopes and Gmail's
// access_type ask for a refresh token besides the access token.
std::optional<OauthProvider> oauthProvider(const std::string& name, const ProviderAddresses& addresses) {
    if (name == "gmail") {
        return OauthProvider{name,
                             addresses.googleSignIn.url("/o/oauth2/v2/auth"),
                             addresses.googleToken.url("/token"),
                             std::string("openid email ") + kGmailReadonlyScope,
                             "127.0.0.1",
                             {{"access_type", "offline"}, {"prompt", "consent select_account"}}};
    }
    if (name == "outlook") {
        return OauthProvider{
            name,
            addresses.microsoft.url("/common/oauth2/v2.0/authorize"),
            addresses.microsoft.url("/common/oauth2/v2.0/token"),
            "offline_access https://graph.microsoft.com/Mail.Read https://graph.microsoft.com/User.Read",
            "localhost",
            {{"prompt", "select_account"}}};
    }
    return std::nullopt;
}

std::string authUrl(const OauthProvider& provider, const std::string& clientId, const std::string& redirectUri,
                    const std::string& challenge, const std::string& state,
                    const std::optional<std::string>& loginHint) {
    FormFields fields{{"client_id", clientId},   {"redirect_uri", redirectUri}, {"response_type", "code"},
                      {"scope", provider.scope}, {"code_challenge", challenge}, {"code_challenge_method", "S256"},
                      {"state", state}};
    // Each pair is a copy, so changing value leaves the provider untouched. With a hint, Gmail's
    // prompt "consent select_account" becomes "consent": the account is already named, so no
    // chooser is asked for.
    for (auto [name, value] : provider.extraParameters) {
        if (loginHint && provider.name == "gmail" && name == "prompt") value = "consent";
        fields.emplace_back(name, value);
    }
    if (loginHint) fields.emplace_back("login_hint", *loginHint);
    return provider.authorizeUrl + "?" + formEncode(fields);
}

}  // namespace zivo::mail
