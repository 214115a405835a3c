/*
 * Walks through signing in to a mailbox against a running backend, with a fake HTTP service
 * standing in for Google and Microsoft through base addresses set in the environment. The test
 * plays the browser: it starts a sign-in, takes the state and the redirect address from the
 * returned URL and calls that address with a code, whereupon the backend fetches tokens and the
 * profile. A mail check then uses the new account, and afterwards the data folder and the process
 * output are searched for the secrets. A second test covers refused and cancelled sign-ins.
 */
#include <gtest/gtest.h>

#include <httplib.h>

#include <fstream>
#include <sstream>

#include "testing/backend/backend_process.h"
#include "testing/backend/fake_mail_providers.h"

namespace zivo::testing {
namespace {

using nlohmann::json;

constexpr const char* kRefreshToken = "1//refresh-token-for-ann";
constexpr const char* kAccessToken = "ya29.access-token-for-ann";
constexpr const char* kClientSecret = "GOCSPX-built-in-secret";

std::string queryValue(const std::string& url, const std::string& name) {
    httplib::Params params;
    // Parses what follows the question mark and decodes the percent escapes. A URL without one is
    // parsed whole, since npos + 1 wraps round to 0. A name that is absent gives an empty string.
    httplib::detail::parse_query_text(url.substr(url.find('?') + 1), params);
    const auto found = params.find(name);
    return found == params.end() ? "" : found->second;
}

std::string everythingIn(const std::filesystem::path& folder) {
    std::string all;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(folder)) {
        if (!entry.is_regular_file()) continue;
        // Read as raw bytes, so a secret written inside a database file is found just as it would
        // be in a text file.
        std::ifstream file(entry.path(), std::ios::binary);
        std::ostringstream content;
        content << file.rdbuf();
        all += content.str();
    }
    return all;
}

TEST(MailSignIn, ScriptedGmailSignInAndCheckThroughTheBackend) {
    FakeMailService google;
    const std::filesystem::path clientFile = makeTemporaryFolder("zivo-client") / "google_oauth.json";
    // The stream is a temporary, so the file is flushed and closed at the end of this statement,
    // before the backend that reads it is started.
    std::ofstream(clientFile) << json{{"installed",
                                       {{"client_id", "42-zivo-app.apps.googleusercontent.com"},
                                        {"client_secret", kClientSecret}}}}
                                     .dump();
    BackendProcess::Options options;
    // Tokens are kept in memory, and every provider address leads to the fake service, so the test
    // needs neither a system keychain nor a real account.
    options.environment = {{"ZIVO_SECRET_STORE", "memory"},
                           {"ZIVO_TEST_GOOGLE_BASE", google.base()},
                           {"ZIVO_TEST_MICROSOFT_BASE", google.base()},
                           {"ZIVO_TEST_GRAPH_BASE", google.base()},
                           {"ZIVO_GOOGLE_OAUTH", clientFile.string()}};
    BackendProcess backend(options);

    auto room = backend.get("/mail/state").json;
    EXPECT_EQ(room["google"]["builtin"], true);
    EXPECT_EQ(room["google"]["client"], "builtin");

    // With "open" false the test follows the returned URL itself, as a browser would.
    const auto started = backend.post("/mail/connect/oauth", json{{"provider", "gmail"}, {"open", false}});
    ASSERT_EQ(started.status, 200) << started.body;
    const std::string url = started.json["url"];
    EXPECT_EQ(url.substr(0, url.find('?')), google.base() + "/o/oauth2/v2/auth");
    EXPECT_EQ(queryValue(url, "client_id"), "42-zivo-app.apps.googleusercontent.com");
    EXPECT_EQ(queryValue(url, "scope"), "openid email https://www.googleapis.com/auth/gmail.readonly");
    EXPECT_EQ(queryValue(url, "code_challenge_method"), "S256");
    // An S256 challenge is a SHA-256 digest of 32 bytes in base64url without padding: 256 bits at
    // 6 per character round up to 43 characters.
    EXPECT_EQ(queryValue(url, "code_challenge").size(), 43u);
    EXPECT_EQ(queryValue(url, "access_type"), "offline");
    EXPECT_EQ(queryValue(url, "prompt"), "consent select_account");
    EXPECT_EQ(queryValue(url, "state").size(), 32u);
    EXPECT_EQ(started.json["oauth"]["gmail"]["state"], "waiting");

    // Both answers have to be in place before the redirect is called, because the backend asks for
    // the token and the profile while it is still serving that page.
    google.answerOnce("/token", {200,
                                 {{"access_token", kAccessToken},
                                  {"refresh_token", kRefreshToken},
                                  {"expires_in", 3599},
                                  {"scope", "https://www.googleapis.com/auth/gmail.readonly openid"}}});
    google.answer("/gmail/v1/users/me/profile", {200, {{"emailAddress", "Ann@Gmail.com"}}});
    const std::string redirectUri = queryValue(url, "redirect_uri");
    ASSERT_EQ(redirectUri.rfind("http://127.0.0.1:", 0), 0u);
    // The backend listens on a local port that is known only from the redirect address, so the
    // port is read from behind the last colon.
    httplib::Client browser("127.0.0.1", std::stoi(redirectUri.substr(redirectUri.rfind(':') + 1)));
    // The state must be the one from the sign-in URL, as it ties this redirect to the sign-in that
    // was started. The code is sent escaped and has to reach the token call as "4/code".
    const auto page = browser.Get("/?state=" + queryValue(url, "state") + "&code=4%2Fcode&scope=email");
    ASSERT_TRUE(page);
    EXPECT_EQ(page->status, 200);
    EXPECT_EQ(page->get_header_value("Content-Type"), "text/html; charset=utf-8");
    EXPECT_NE(page->body.find("Zivo is connected"), std::string::npos);
    EXPECT_NE(page->body.find("ann@gmail.com"), std::string::npos);
    const auto tokenCall = google.callsTo("/token").at(0);
    EXPECT_EQ(tokenCall.params.find("code")->second, "4/code");
    EXPECT_EQ(tokenCall.params.find("client_secret")->second, kClientSecret);
    EXPECT_EQ(google.callsTo("/gmail/v1/users/me/profile").at(0).authorization, std::string("Bearer ") + kAccessToken);

    room = backend.get("/mail/state").json;
    EXPECT_EQ(room["oauth"]["gmail"]["state"], "connected");
    EXPECT_EQ(room["oauth"]["gmail"]["email"], "ann@gmail.com");
    ASSERT_EQ(room["accounts"].size(), 1u);
    EXPECT_EQ(room["accounts"][0]["id"], "gmail:ann@gmail.com");
    EXPECT_EQ(room["accounts"][0]["client"], "builtin");

    // A check through the fake Gmail, with the access token of the sign-in.
    google.answer("/gmail/v1/users/me/messages", {200, {{"messages", {{{"id", "m1"}, {"threadId", "t1"}}}}}});
    google.answer("/gmail/v1/users/me/messages/m1", {200,
                                                     {{"id", "m1"},
                                                      {"threadId", "t1"},
                                                      {"labelIds", {"UNREAD", "INBOX"}},
                                                      {"snippet", "Your payment failed"},
                                                      {"payload",
                                                       {{"headers",
                                                         {{{"name", "From"}, {"value", "Bank <alerts@bank.com>"}},
                                                          {{"name", "Subject"}, {"value", "Payment failed"}}}}}}}});
    const auto checked = backend.post("/mail/check", json::object());
    ASSERT_EQ(checked.status, 200) << checked.body;
    EXPECT_EQ(checked.json["fetched"], 1);
    EXPECT_EQ(checked.json["problems"], json::array());
    // Even a first check, which announces nothing, lists the message as important in the state.
    EXPECT_EQ(checked.json["state"]["important"][0]["key"], "gmail:ann@gmail.com|m1");
    // Still the single call made at sign-in: the access token is valid for 3599 seconds, so the
    // check reuses it and asks for no new one.
    EXPECT_EQ(google.callsTo("/token").size(), 1u);

    // The secrets live in the secret store only.
    backend.stop();
    const std::string stored = everythingIn(backend.dataDir());
    // The client secret is searched for too. It was read from a file in a separate folder, so
    // finding it in the data folder would mean the backend had copied it there.
    for (const std::string secret : {kRefreshToken, kAccessToken, kClientSecret}) {
        EXPECT_EQ(stored.find(secret), std::string::npos) << secret;
        EXPECT_EQ(backend.standardOutput().find(secret), std::string::npos) << secret;
        EXPECT_EQ(backend.standardError().find(secret), std::string::npos) << secret;
    }
    std::filesystem::remove_all(clientFile.parent_path());
}

TEST(MailSignIn, ConnectRoutesRefuseAndCancel) {
    FakeMailService microsoft;
    BackendProcess::Options options;
    // No Google client file is given here, which is why the Gmail attempt below is refused for
    // want of a client ID.
    options.environment = {{"ZIVO_SECRET_STORE", "memory"}, {"ZIVO_TEST_MICROSOFT_BASE", microsoft.base()}};
    BackendProcess backend(options);
    auto answer = backend.post("/mail/connect/oauth", json{{"provider", "yahoo"}, {"open", false}});
    EXPECT_EQ(answer.status, 400);
    EXPECT_EQ(answer.error(), "Choose Gmail or Outlook.");
    answer = backend.post("/mail/connect/oauth", json{{"provider", "gmail"}, {"open", false}});
    EXPECT_EQ(answer.status, 400);
    EXPECT_EQ(answer.error(), "Add the client ID in Mail settings first.");

    // Saving a client ID is enough to make Outlook available, with no restart of the backend.
    ASSERT_EQ(backend.post("/mail/settings", json{{"microsoft_client_id", "ms-app"}}).status, 200);
    answer = backend.post("/mail/connect/oauth",
                          json{{"provider", "outlook"}, {"login_hint", "Bo@Live.com"}, {"open", false}});
    ASSERT_EQ(answer.status, 200) << answer.body;
    // The hint is put in lower case once, so the provider's page and the app's own state show the
    // same address.
    EXPECT_EQ(queryValue(answer.json["url"], "login_hint"), "bo@live.com");
    EXPECT_EQ(answer.json["oauth"]["outlook"]["login_hint"], "bo@live.com");
    answer = backend.post("/mail/connect/cancel", json{{"provider", "outlook"}});
    ASSERT_EQ(answer.status, 200);
    // Cancelling keeps the entry and marks it, so the app can tell a cancelled sign-in from one
    // that was never started.
    EXPECT_EQ(answer.json["oauth"]["outlook"]["state"], "cancelled");
}

}  // namespace
}  // namespace zivo::testing
