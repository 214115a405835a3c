#pragma once

#include <optional>
#include <string>

#include "backend/mail/message/form_encoding.h"
#include "backend/upstream/service_address.h"

namespace zivo::mail {

inline constexpr const char* kGmailReadonlyScope = "https://www.googleapis.com/auth/gmail.readonly";
inline constexpr const char* kGmailWebBase = "https://mail.google.com";
inline constexpr const char* kOutlookWebInbox = "https://outlook.live.com/mail/inbox";

// Where Gmail and Outlook are reached. Each base may be a loopback fake in
// tests (ZIVO_TEST_GOOGLE_BASE for every Google sign-in, token, revoke and
// Gmail address; ZIVO_TEST_MICROSOFT_BASE for Microsoft's sign-in;
// ZIVO_TEST_GRAPH_BASE for Graph).
struct ProviderAddresses {
    upstream::ServiceAddress googleSignIn;
    upstream::ServiceAddress googleToken;
    upstream::ServiceAddress gmail;
    upstream::ServiceAddress microsoft;
    upstream::ServiceAddress graph;
};

// The real addresses, or the test switches' fakes. Throws
// std::invalid_argument for a switch that is not a loopback address.
ProviderAddresses providerAddresses();

// One sign-in provider as the authorization code flow needs it.
struct OauthProvider {
    std::string name;  // gmail, outlook
    std::string authorizeUrl;
    std::string tokenUrl;
    std::string scope;
    std::string redirectHost;
    FormFields extraParameters;
};

// The provider of that name, or nothing for any other name.
std::optional<OauthProvider> oauthProvider(const std::string& name, const ProviderAddresses& addresses);

// The address of the provider's sign-in page. A login hint asks the provider
// for that account; Gmail then asks for consent again, so the account's
// refresh token is renewed.
std::string authUrl(const OauthProvider& provider, const std::string& clientId, const std::string& redirectUri,
                    const std::string& challenge, const std::string& state,
                    const std::optional<std::string>& loginHint);

}  // namespace zivo::mail
