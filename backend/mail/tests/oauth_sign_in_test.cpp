/*
 * Runs whole OAuth sign-ins against fake Google, Microsoft and Graph services, with a database in
 * a temporary folder and secrets held in memory. A test queues the provider's token answer, starts
 * a sign-in to get the provider URL, then plays the browser by calling the loopback address named
 * in that URL. It then compares the returned page, the flow's state, the calls the fakes recorded,
 * the stored secret and the account rows. Later tests use the connected account to fetch mail,
 * refresh tokens, fall into re-authentication and disconnect. Token answers have to be queued
 * before the redirect, because the code is exchanged while the redirect is being answered.
 */
#include <gtest/gtest.h>

#include <httplib.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <filesystem>
#include <iterator>
#include <thread>

#include "backend/mail/accounts.h"
#include "backend/mail/mail_check.h"
#include "backend/mail/mail_state.h"
#include "backend/mail/message/mail_error.h"
#include "backend/mail/providers/oauth_mail_providers.h"
#include "backend/mail/providers/wall_clock.h"
#include "backend/mail/sign_in/oauth_accounts.h"
#include "backend/mail/sign_in/pkce.h"
#include "backend/mail/store/mail_tables.h"
#include "backend/mail/store/settings_store.h"
#include "backend/shell/failures.h"
#include "backend/store/store.h"
#include "testing/backend/fake_mail_providers.h"
#include "testing/backend/temporary_folder.h"

namespace zivo::mail {
namespace {

using nlohmann::json;
using testing::FakeAnswer;
using testing::fakeIdToken;

// The scope a Gmail sign-in has to be granted: an answer without it fails with the “Read your
// email” sentence.
constexpr const char* kReadonly = "https://www.googleapis.com/auth/gmail.readonly";
constexpr const char* kBuiltinId = "builtin-1.apps.googleusercontent.com";

// The access token is built from the refresh token, so "rt-1" gives "at-rt-1" and a bearer header
// shows which sign-in it came from. The address is in mixed case so that tests notice if it is not
// lower-cased. The default life counts as fresh; tests pass 30 seconds to force a refresh at the
// next use.
json gmailTokens(const std::string& refresh, int expiresIn = 3599) {
    return {{"access_token", "at-" + refresh},
            {"refresh_token", refresh},
            {"expires_in", expiresIn},
            {"scope", std::string("openid ") + kReadonly},
            {"id_token", fakeIdToken({{"email", "Ann@Gmail.com"}, {"email_verified", true}})}};
}

// Returns the decoded value, or an empty string when the name is absent, so a missing parameter
// and an empty one look the same to the caller.
std::string queryValue(const std::string& url, const std::string& name) {
    httplib::Params params;
    // Without a question mark, find gives npos and npos + 1 wraps to 0, so the whole text is
    // parsed as the query.
    httplib::detail::parse_query_text(url.substr(url.find('?') + 1), params);
    const auto found = params.find(name);
    return found == params.end() ? "" : found->second;
}

struct Page {
    // Stays 0 when no HTTP answer came back, which is how tests recognise a listener that is gone.
    int status = 0;
    std::string body;
};

class OauthSignIn : public ::testing::Test {
protected:
    // The folder is declared before the store and the store before the connection, so each exists
    // when the next initializer uses it. The accounts object is built in the body because it needs
    // the secrets and the running fakes, which are initialised later.
    OauthSignIn() : store_(folder_ / store::kDatabaseFileName, schema()), db_(store_.connect()) {
        oauth_ = makeAccounts(std::chrono::seconds(300));
    }
    ~OauthSignIn() override {
        // Goes first because its callbacks capture this fixture and use its store. The database is
        // still open when the folder is removed, which POSIX systems allow.
        oauth_.reset();
        std::filesystem::remove_all(folder_);
    }

    // Static, because the constructor calls it while the members are still being initialised.
    static store::SchemaRegistry schema() {
        store::SchemaRegistry registry;
        registry.add("mail", createMailTables);
        return registry;
    }

    // The listener's life is a parameter so that the timeout test can use 1 second; the fixture's
    // 300 seconds outlast the other tests.
    std::shared_ptr<OauthAccounts> makeAccounts(std::chrono::seconds life) {
        OauthAccounts::Options options;
        options.secrets = secrets_;
        options.builtinGoogleClient = OauthClient{kBuiltinId, "builtin-secret", "builtin"};
        // Filled by position: the first three addresses share the Google fake, which tells its
        // calls apart by path, then come Microsoft's and Graph's.
        options.addresses = {
            {google_.base()}, {google_.base()}, {google_.base()}, {microsoft_.base()}, {graph_.base()}};
        // Goes through the store instead of handing out the test's own connection, so a sign-in
        // that finishes on another thread does not share it.
        options.connect = [this] { return store_.connect(); };
        // Records the URL instead of launching a browser, which lets a test check that nothing was
        // opened.
        options.openBrowser = [this](const std::string& url) { opened_.push_back(url); };
        options.listenerLife = life;
        return std::make_shared<OauthAccounts>(std::move(options));
    }

    std::string start(const std::string& provider, std::optional<std::string> hint = std::nullopt) {
        return oauth_->startOauth(db_, provider, hint, false)["url"];
    }

    // What a browser does after the provider's page: calls the redirect URI
    // with the query the provider adds.
    static Page redirect(const std::string& url, const std::string& query) {
        std::string target = queryValue(url, "redirect_uri");
        const auto colon = target.rfind(':');
        httplib::Client browser("127.0.0.1", std::stoi(target.substr(colon + 1)));
        const auto answer = browser.Get("/?" + query);
        // A refused or dropped connection becomes a Page with status 0 instead of a test failure,
        // since some tests expect exactly that.
        if (!answer) return {};
        return {answer->status, answer->body};
    }

    // Sends back the state from the start URL, as the listener accepts a code only together with
    // it. Returns once the page has arrived, and a failed sign-in is a page too, so callers look
    // at its text.
    static Page signInWith(const std::string& url, const std::string& code) {
        return redirect(url, "state=" + queryValue(url, "state") + "&code=" + code + "&scope=email");
    }

    json flow(const std::string& provider) { return oauth_->oauthStatus()[provider]; }

    // An unknown id marks the test as failed but does not stop it; the caller goes on with an
    // empty row.
    AccountRow account(const std::string& id) {
        for (auto& row : fetchedAccounts(db_)) {
            if (row.id == id) return row;
        }
        ADD_FAILURE() << id;
        return {};
    }

    // The ASSERT leaves only this helper, so after a failed sign-in the calling test still runs
    // on.
    void signInGmail(const std::string& refresh, int expiresIn = 3599) {
        google_.answerOnce("/token", {200, gmailTokens(refresh, expiresIn)});
        const Page page = signInWith(start("gmail"), "code-1");
        ASSERT_NE(page.body.find("Zivo is connected"), std::string::npos) << page.body;
    }

    // Makes messages m0, m1 and so on in threads t0, t1 and so on, with one listing and one detail
    // answer for each. Gmail's internalDate is in milliseconds as text, hence the cast to a whole
    // number before multiplying by 1000.
    void listGmail(int count) {
        json messages = json::array();
        for (int i = 0; i < count; ++i) {
            const std::string id = "m" + std::to_string(i);
            messages.push_back({{"id", id}, {"threadId", "t" + std::to_string(i)}});
            google_.answer("/gmail/v1/users/me/messages/" + id,
                           {200,
                            {{"id", id},
                             {"threadId", "t" + std::to_string(i)},
                             {"labelIds", {"UNREAD"}},
                             {"internalDate", std::to_string(static_cast<long long>(nowSeconds()) * 1000)},
                             {"payload", {{"headers", {{{"name", "From"}, {"value", "Bo <bo@x.org>"}}}}}}}});
        }
        google_.answer("/gmail/v1/users/me/messages", {200, {{"messages", messages}}});
    }

    // Has to stay ahead of the store and the connection, which are opened inside this folder.
    std::filesystem::path folder_ = zivo::testing::makeTemporaryFolder("zivo-mail-oauth");
    store::Store store_;
    store::Database db_;
    testing::FakeMailService google_;
    testing::FakeMailService microsoft_;
    testing::FakeMailService graph_;
    std::shared_ptr<SecretStore> secrets_ = memorySecretStore();
    std::vector<std::string> opened_;
    std::shared_ptr<OauthAccounts> oauth_;
};

TEST_F(OauthSignIn, WrongStateNeverReachesTheTokenEndpointAndTheRightOneConnects) {
    // Good for one exchange only: had the forged redirect used it up, the real sign-in below would
    // have no tokens left.
    google_.answerOnce("/token", {200, gmailTokens("rt-1")});
    const std::string url = start("gmail");
    EXPECT_TRUE(opened_.empty());
    EXPECT_EQ(queryValue(url, "client_id"), kBuiltinId);
    EXPECT_EQ(flow("gmail"),
              json({{"state", "waiting"}, {"error", nullptr}, {"email", nullptr}, {"login_hint", nullptr}}));

    Page page = redirect(url, "state=forged&code=stolen");
    EXPECT_EQ(page.status, 200);
    EXPECT_NE(page.body.find("This sign-in link is not from Zivo. Try again from Zivo."), std::string::npos);
    EXPECT_TRUE(google_.callsTo("/token").empty());
    // The right state with neither a code nor an error is answered with 404 and does not end the
    // wait.
    EXPECT_EQ(redirect(url, "state=" + queryValue(url, "state")).status, 404);
    EXPECT_EQ(flow("gmail")["state"], "waiting");

    page = signInWith(url, "code-1");
    EXPECT_NE(page.body.find("Zivo is connected"), std::string::npos);
    // The angle brackets check that the lower-cased address is the whole text of its element.
    EXPECT_NE(page.body.find(">ann@gmail.com<"), std::string::npos);
    EXPECT_EQ(flow("gmail")["state"], "connected");
    EXPECT_EQ(flow("gmail")["email"], "ann@gmail.com");

    const auto tokenCalls = google_.callsTo("/token");
    // Three redirects reached the listener, but only the one with both the right state and a code
    // led to an exchange.
    ASSERT_EQ(tokenCalls.size(), 1u);
    const auto& form = tokenCalls[0].params;
    EXPECT_EQ(form.find("grant_type")->second, "authorization_code");
    EXPECT_EQ(form.find("code")->second, "code-1");
    EXPECT_EQ(form.find("client_id")->second, kBuiltinId);
    EXPECT_EQ(form.find("client_secret")->second, "builtin-secret");
    EXPECT_EQ(form.find("redirect_uri")->second, queryValue(url, "redirect_uri"));
    // PKCE ties the two halves together: the verifier sent with the code has to hash to the
    // challenge that was in the sign-in URL.
    EXPECT_EQ(pkceChallenge(form.find("code_verifier")->second), queryValue(url, "code_challenge"));
    // The ID token named the address: no profile call was needed.
    EXPECT_TRUE(google_.callsTo("/gmail/v1/users/me/profile").empty());

    // The refresh token is stored under the account id, which is the provider, a colon and the
    // lower-cased address.
    EXPECT_EQ(secrets_->get("gmail:ann@gmail.com"), "rt-1");
    const json accounts = mailState(db_, *secrets_, nowSeconds(), "2027-01-15")["accounts"];
    ASSERT_EQ(accounts.size(), 1u);
    EXPECT_EQ(accounts[0]["id"], "gmail:ann@gmail.com");
    EXPECT_EQ(accounts[0]["client"], "builtin");
    EXPECT_EQ(accounts[0]["status"], "ok");
}

TEST_F(OauthSignIn, RefusalsBeforeAnySignIn) {
    // Takes JSON so that a provider that is not a string can be tried as well. An empty result
    // means nothing was refused, which fails the comparisons below.
    auto refusal = [&](const json& provider, std::optional<std::string> hint) -> std::string {
        try {
            oauth_->startOauth(db_, provider, hint, false);
        } catch (const shell::Refusal& refused) {
            return refused.what();
        }
        return "";
    };
    EXPECT_EQ(refusal("yahoo", std::nullopt), "Choose Gmail or Outlook.");
    EXPECT_EQ(refusal(3, std::nullopt), "Choose Gmail or Outlook.");
    EXPECT_EQ(refusal("gmail", "not an address"), "Unknown account.");
    EXPECT_EQ(refusal("gmail", "<ann@gmail.com>"), "Unknown account.");
    // Gmail gets past this point without settings because it has a built-in client; Outlook has
    // none here.
    EXPECT_EQ(refusal("outlook", std::nullopt), "Add the client ID in Mail settings first.");
    // None of the five refused starts left a flow behind.
    EXPECT_TRUE(oauth_->oauthStatus().empty());

    // The hint is trimmed and lower-cased before it goes into the URL and the status.
    const std::string url = start("gmail", " Ann@Gmail.com ");
    EXPECT_EQ(queryValue(url, "login_hint"), "ann@gmail.com");
    EXPECT_EQ(flow("gmail")["login_hint"], "ann@gmail.com");
}

TEST_F(OauthSignIn, ErrorRedirectCancelsAndCancelEndsTheListener) {
    // Without this client ID, starting Outlook is refused.
    saveSettings(db_, {{"microsoft_client_id", "ms-app"}}, *secrets_);
    std::string url = start("outlook");
    EXPECT_EQ(queryValue(url, "client_id"), "ms-app");
    // rfind with position 0 tests for a prefix, so the port after it may be anything.
    EXPECT_EQ(queryValue(url, "redirect_uri").rfind("http://localhost:", 0), 0u);
    const Page page = redirect(url, "state=" + queryValue(url, "state") + "&error=access_denied");
    EXPECT_NE(page.body.find("Sign-in cancelled"), std::string::npos);
    EXPECT_NE(page.body.find("Zivo is not connected. You can close this tab."), std::string::npos);
    EXPECT_EQ(flow("outlook")["state"], "cancelled");
    // An error redirect ends the flow without any call to the provider.
    EXPECT_TRUE(microsoft_.calls().empty());

    url = start("outlook");
    oauth_->cancelOauth("outlook");
    EXPECT_EQ(flow("outlook")["state"], "cancelled");

    // A newer sign-in cancels the one still waiting.
    start("gmail");
    start("gmail");
    EXPECT_EQ(flow("gmail")["state"], "waiting");
}

// Counts the entries of /proc/self/fd, so it works on Linux only. The descriptor opened for the
// listing itself is included in every count, so two results can still be compared.
std::size_t openDescriptors() {
    return static_cast<std::size_t>(
        std::distance(std::filesystem::directory_iterator("/proc/self/fd"), std::filesystem::directory_iterator()));
}

// A replaced or cancelled sign-in's listener is gone: its redirect reaches
// nobody and connects nothing, and starting again and again keeps one
// listener of the provider, not one more socket and thread each time.
TEST_F(OauthSignIn, ReplacingOrCancellingStopsEveryOlderListener) {
    const std::string first = start("gmail");
    const std::string second = start("gmail");
    // Stays available for any number of calls, so an exchange for the replaced sign-in would
    // succeed and show up below rather than fail for want of an answer.
    google_.answer("/token", {200, gmailTokens("refresh-1")});
    // Status 0 means that no HTTP answer came at all, not that a page refused the sign-in.
    EXPECT_EQ(signInWith(first, "code-1").status, 0);
    EXPECT_TRUE(google_.callsTo("/token").empty());
    EXPECT_EQ(flow("gmail")["state"], "waiting");

    oauth_->cancelOauth("gmail");
    EXPECT_EQ(signInWith(second, "code-2").status, 0);
    EXPECT_TRUE(google_.callsTo("/token").empty());
    EXPECT_EQ(flow("gmail")["state"], "cancelled");

    start("gmail");
    // Measured with one listener already running. If each of the 30 restarts left even one socket
    // open, the count would rise by 30; the allowance of 2 covers only small fluctuations.
    const std::size_t descriptors = openDescriptors();
    for (int i = 0; i < 30; ++i) start("gmail");
    EXPECT_LE(openDescriptors(), descriptors + 2);
    EXPECT_TRUE(fetchedAccounts(db_).empty());
}

// A local client that sends its request a byte at a time: it cannot hold
// the listener, and it is cut off once its 2 s for the request are over.
class Trickler {
public:
    // The thread starts inside the initializer and uses both flags at once, so they have to be
    // declared before it. If connecting fails, nothing is sent and the client never counts as cut
    // off.
    explicit Trickler(int port)
        : thread_([this, port] {
              const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
              sockaddr_in address{};
              address.sin_family = AF_INET;
              address.sin_port = htons(static_cast<uint16_t>(port));
              ::inet_pton(AF_INET, "127.0.0.1", &address.sin_addr);
              if (::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0) {
                  // The request has no line end, so it is never complete. Its 219 bytes at 200 ms
                  // each would take about 44 seconds, far beyond the 2 seconds allowed.
                  const std::string request = "GET /?state=x&code=" + std::string(200, 'c');
                  // The flag is read before each byte, so the destructor waits for little more
                  // than one 200 ms pause.
                  for (std::size_t i = 0; i < request.size() && !finished_; ++i) {
                      // MSG_NOSIGNAL makes a write to a closed connection return an error;
                      // otherwise SIGPIPE would end the whole test process. The first byte after
                      // the close may still be accepted, so the cut can show one step late.
                      if (::send(fd, &request[i], 1, MSG_NOSIGNAL) != 1) {
                          cut_ = true;
                          break;
                      }
                      std::this_thread::sleep_for(std::chrono::milliseconds(200));
                  }
              }
              ::close(fd);
          }) {}
    ~Trickler() {
        // Set before joining, or the destructor would wait until the request was sent or cut off.
        // Leaving out the join would terminate the program.
        finished_ = true;
        thread_.join();
    }
    // Polls every 50 ms and returns as soon as the cut is seen; false means the limit passed
    // first.
    bool cutWithin(std::chrono::milliseconds limit) const {
        for (auto waited = std::chrono::milliseconds(0); !cut_ && waited < limit;
             waited += std::chrono::milliseconds(50))
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        return cut_;
    }

private:
    // Atomic because the sending thread writes it while the test's thread polls it.
    std::atomic<bool> cut_ = false;
    std::atomic<bool> finished_ = false;
    std::thread thread_;
};

TEST_F(OauthSignIn, ATricklingClientIsCutOffAndDoesNotHoldTheListener) {
    const std::string url = start("gmail");
    const std::string target = queryValue(url, "redirect_uri");
    const int port = std::stoi(target.substr(target.rfind(':') + 1));
    {
        const Trickler alone(port);
        // Four seconds cover the 2-second limit and the few sends it may take to notice the close.
        EXPECT_TRUE(alone.cutWithin(std::chrono::seconds(4)));
        // Cutting off the client does not end the sign-in, which still waits for its redirect.
        EXPECT_EQ(flow("gmail")["state"], "waiting");
    }
    const Trickler meanwhile(port);
    // Gives the second client time to connect and send its first bytes, so the real redirect
    // arrives while that request is unfinished.
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    google_.answer("/token", {200, gmailTokens("refresh-1")});
    const auto before = std::chrono::steady_clock::now();
    const Page page = signInWith(url, "code-1");
    EXPECT_NE(page.body.find("Zivo is connected"), std::string::npos) << page.body;
    // The bound allows for waiting out the slow client's 2 seconds, but not for its whole request.
    EXPECT_LT(std::chrono::steady_clock::now() - before, std::chrono::seconds(3));
}

TEST_F(OauthSignIn, NoRedirectWithinTheListenersLifeCancels) {
    // Replaces the fixture's object before any sign-in has started, so no flow is lost.
    oauth_ = makeAccounts(std::chrono::seconds(1));
    start("gmail");
    // Gives up after about 5 seconds (100 rounds of 50 ms), so a flow that never times out fails
    // the check below instead of hanging.
    for (int i = 0; i < 100 && flow("gmail")["state"] == "waiting"; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    EXPECT_EQ(flow("gmail")["state"], "cancelled");
}

TEST_F(OauthSignIn, FailedSignInsShowTheirSentenceAndKeepNothing) {
    // Each case starts from a complete answer and spoils one thing, so the sentence shown can be
    // put down to that one fault.
    json noRefresh = gmailTokens("rt");
    noRefresh.erase("refresh_token");
    json noReadScope = gmailTokens("rt");
    noReadScope["scope"] = "openid email";
    json unverified = gmailTokens("rt");
    unverified["id_token"] = fakeIdToken({{"email", "ann@gmail.com"}, {"email_verified", false}});
    struct Case {
        int status;
        json token;
        std::string sentence;
    };
    std::vector<Case> cases;
    cases.push_back({200, noRefresh, "The sign-in did not give Zivo access. Try again."});
    cases.push_back({200, noReadScope, "Zivo needs “Read your email”. Sign in again and tick that box."});
    cases.push_back({200, unverified, "Could not read the account’s address."});
    cases.push_back(
        {400, json{{"error", "invalid_request"}}, "The sign-in expired or was refused. Connect the account again."});
    // The unverified address in the ID token is not accepted, and the profile's answer is no valid
    // address either, so that case ends without one.
    google_.answer("/gmail/v1/users/me/profile", {200, {{"emailAddress", "bad address"}}});
    for (const auto& each : cases) {
        google_.answerOnce("/token", {each.status, each.token});
        const Page page = signInWith(start("gmail"), "c");
        EXPECT_NE(page.body.find("Sign-in failed"), std::string::npos) << each.sentence;
        EXPECT_NE(page.body.find(each.sentence), std::string::npos) << page.body;
        EXPECT_EQ(flow("gmail")["state"], "failed");
        EXPECT_EQ(flow("gmail")["error"], each.sentence);
    }
    // Both places are checked, since a refresh token left without its account row would also be a
    // leftover.
    EXPECT_EQ(secrets_->get("gmail:ann@gmail.com"), std::nullopt);
    EXPECT_TRUE(fetchedAccounts(db_).empty());
}

TEST_F(OauthSignIn, AnAccountThatCannotBeSavedSaysSoAndLogsWhy) {
    // The trigger aborts the insert with a full disk's message, so the sign-in succeeds at the
    // provider and fails only when the account is saved.
    db_.execute(
        "CREATE TRIGGER full_disk BEFORE INSERT ON mail_accounts BEGIN SELECT RAISE(ABORT, 'database or disk is "
        "full'); END");
    google_.answerOnce("/token", {200, gmailTokens("rt")});
    ::testing::internal::CaptureStderr();
    const Page page = signInWith(start("gmail"), "c");
    const std::string log = ::testing::internal::GetCapturedStderr();
    EXPECT_NE(page.body.find("Could not save changes"), std::string::npos) << page.body;
    EXPECT_EQ(flow("gmail")["state"], "failed");
    EXPECT_EQ(flow("gmail")["error"], "Could not save changes");
    EXPECT_NE(log.find("zivo-backend: signed-in account not saved: "), std::string::npos) << log;
    EXPECT_NE(log.find("database or disk is full"), std::string::npos) << log;
    // The log gives the database's reason but must not contain the user's address.
    EXPECT_EQ(log.find("ann@gmail.com"), std::string::npos) << log;
    EXPECT_TRUE(fetchedAccounts(db_).empty());
}

TEST_F(OauthSignIn, OutlookAddressFromGraphAndItsInboxListing) {
    saveSettings(db_, {{"microsoft_client_id", "ms-app"}}, *secrets_);
    // There is no ID token in this answer, so the address has to come from Graph.
    microsoft_.answerOnce("/common/oauth2/v2.0/token",
                          {200, {{"access_token", "ms-at"}, {"refresh_token", "ms-rt"}, {"expires_in", 3600}}});
    // With mail null, the address is taken from userPrincipalName and lower-cased.
    graph_.answer("/v1.0/me", {200, {{"mail", nullptr}, {"userPrincipalName", "Bo@Live.com"}}});
    ASSERT_NE(signInWith(start("outlook"), "c").body.find("bo@live.com"), std::string::npos);
    EXPECT_EQ(graph_.callsTo("/v1.0/me")[0].params.find("$select")->second, "mail,userPrincipalName");
    EXPECT_EQ(graph_.callsTo("/v1.0/me")[0].authorization, "Bearer ms-at");
    const auto form = microsoft_.calls()[0].params;
    // The settings hold only a client ID, so the secret is left out of the form rather than sent
    // empty.
    EXPECT_EQ(form.count("client_secret"), 0u);
    EXPECT_EQ(form.find("client_id")->second, "ms-app");

    json listing = json::array();
    for (int i = 0; i < 25; ++i) {
        listing.push_back({{"id", "g" + std::to_string(i)},
                           {"from", {{"emailAddress", {{"address", "c@x.org"}}}}},
                           {"receivedDateTime", "2027-01-15T08:30:00Z"}});
    }
    graph_.answer("/v1.0/me/mailFolders/inbox/messages", {200, {{"value", listing}}});
    const auto provider = outlookProvider(oauth_);
    // Of 25 listed messages, g0 and g2 are already known. The first 15 of the other 23 are g1 and
    // then g3 to g16, in the listing's order.
    const FetchResult fetched = provider->fetch(db_, account("outlook:bo@live.com"), {"g0", "g2"});
    ASSERT_EQ(fetched.messages.size(), 15u);
    EXPECT_EQ(fetched.messages[0].id, "g1");
    EXPECT_EQ(fetched.messages[1].id, "g3");
    EXPECT_EQ(fetched.messages[14].id, "g16");
    EXPECT_EQ(fetched.messages[0].me, "bo@live.com");
    const auto call = graph_.callsTo("/v1.0/me/mailFolders/inbox/messages").at(0);
    EXPECT_EQ(call.authorization, "Bearer ms-at");
    EXPECT_EQ(call.params.find("$top")->second, "25");
    EXPECT_EQ(call.params.find("$orderby")->second, "receivedDateTime desc");
    EXPECT_EQ(call.params.find("$select")->second.rfind("id,conversationId,subject,", 0), 0u);
}

TEST_F(OauthSignIn, GmailCheckTakesAtMostFifteenNewOnes) {
    signInGmail("rt-1");
    listGmail(25);
    const auto provider = gmailProvider(oauth_);
    // With m1 and m3 known, the 15 taken are m0, m2 and m4 to m16.
    const FetchResult fetched = provider->fetch(db_, account("gmail:ann@gmail.com"), {"m1", "m3"});
    ASSERT_EQ(fetched.messages.size(), 15u);
    EXPECT_EQ(fetched.messages[0].id, "m0");
    EXPECT_EQ(fetched.messages[1].id, "m2");
    // The link is built from the thread id, t0, not from the message id.
    EXPECT_EQ(fetched.messages[0].link, "https://mail.google.com/mail/u/0/#all/t0");
    EXPECT_EQ(google_.callsTo("/gmail/v1/users/me/messages/m1").size(), 0u);
    // m17 is the first message past the limit, so its details are not even requested.
    EXPECT_EQ(google_.callsTo("/gmail/v1/users/me/messages/m17").size(), 0u);
    const auto detail = google_.callsTo("/gmail/v1/users/me/messages/m0").at(0);
    EXPECT_EQ(detail.authorization, "Bearer at-rt-1");
    EXPECT_EQ(detail.params.find("format")->second, "metadata");
    // The parameter is repeated once for each header asked for, so this counts the requested
    // headers.
    EXPECT_EQ(detail.params.count("metadataHeaders"), 12u);
    const auto list = google_.callsTo("/gmail/v1/users/me/messages").at(0);
    EXPECT_EQ(list.params.find("q")->second, "in:inbox newer_than:2d");
    EXPECT_EQ(list.params.find("maxResults")->second, "25");
    // The sign-in's access token was still fresh: no refresh was asked for.
    EXPECT_EQ(google_.callsTo("/token").size(), 1u);
}

TEST_F(OauthSignIn, ExpiredAccessTokensAreRefreshedAndRotatedRefreshTokensKept) {
    // A token with 30 seconds left already counts as expired, so the first use below refreshes it
    // without any waiting.
    signInGmail("rt-1", 30);
    const AccountRow gmail = account("gmail:ann@gmail.com");
    google_.answerOnce("/token", {200, {{"access_token", "at-2"}, {"refresh_token", "rt-2"}, {"expires_in", 30}}});
    EXPECT_EQ(oauth_->accessToken(db_, gmail), "at-2");
    // Call 0 was the sign-in's exchange; call 1 is the refresh.
    const auto refresh = google_.callsTo("/token").at(1).params;
    EXPECT_EQ(refresh.find("grant_type")->second, "refresh_token");
    EXPECT_EQ(refresh.find("refresh_token")->second, "rt-1");
    EXPECT_EQ(refresh.find("client_id")->second, kBuiltinId);
    EXPECT_EQ(refresh.find("client_secret")->second, "builtin-secret");
    // The provider replaced the refresh token, so the new one has to be stored for the next
    // refresh to use.
    EXPECT_EQ(secrets_->get(gmail.id), "rt-2");

    // An answer without a refresh token keeps the stored one.
    google_.answerOnce("/token", {200, {{"access_token", "at-3"}, {"expires_in", 3600}}});
    EXPECT_EQ(oauth_->accessToken(db_, gmail), "at-3");
    EXPECT_EQ(secrets_->get(gmail.id), "rt-2");
    EXPECT_EQ(oauth_->accessToken(db_, gmail), "at-3");
    // The sign-in and two refreshes make three calls; the repeated request for at-3 was served
    // without a fourth.
    EXPECT_EQ(google_.callsTo("/token").size(), 3u);

    // Forgotten: the next use refreshes; no access token in the answer is a re-sign-in.
    oauth_->forget(gmail.id);
    google_.answerOnce("/token", {200, json::object()});
    EXPECT_THROW(oauth_->accessToken(db_, gmail), ReauthNeeded);
}

TEST_F(OauthSignIn, RefreshUsesTheClientTheAccountSignedInWith) {
    AccountRow row{"gmail:ann@gmail.com", "gmail", "ann@gmail.com", json::object(), "ok", std::nullopt};
    // With a refresh token stored, the first failure can only come from the missing client.
    secrets_->set(row.id, "rt-1");
    auto reason = [&] {
        try {
            oauth_->accessToken(db_, row);
        } catch (const ReauthNeeded& failure) {
            return std::string(failure.what());
        }
        return std::string();
    };
    // No client in the config counts as the custom one, which is not set up.
    EXPECT_EQ(reason(), "Sign in again: the Google sign-in this account used is no longer set up.");
    saveSettings(db_, {{"google_client_id", "custom-9.apps.googleusercontent.com"}}, *secrets_);
    // An answer without expires_in is accepted too.
    google_.answerOnce("/token", {200, {{"access_token", "at-c"}}});
    EXPECT_EQ(oauth_->accessToken(db_, row), "at-c");
    EXPECT_EQ(google_.calls().back().params.find("client_id")->second, "custom-9.apps.googleusercontent.com");
    EXPECT_EQ(google_.calls().back().params.count("client_secret"), 0u);

    secrets_->remove(row.id);
    // Drops any access token kept from the call above, so that the missing refresh token decides
    // the outcome.
    oauth_->forget(row.id);
    EXPECT_EQ(reason(), "Sign in again: Zivo has no access to this account.");
}

TEST_F(OauthSignIn, RefusedGrantPutsTheAccountIntoReauthAtTheCheck) {
    // The short life makes the check refresh first, and that is where the refused grant turns up.
    signInGmail("rt-1", 30);
    google_.answerOnce("/token", {400, {{"error", "invalid_grant"}}});
    MailProviders providers{{"gmail", gmailProvider(oauth_)}};
    const CheckResult result = check(db_, std::nullopt, nowSeconds(), providers);
    // The check reports a short line with the address, while the account keeps the longer
    // explanation read below.
    EXPECT_EQ(result.problems, std::vector<std::string>{"ann@gmail.com: Sign in again."});
    const json accounts = mailState(db_, *secrets_, nowSeconds(), "2027-01-15")["accounts"];
    EXPECT_EQ(accounts[0]["status"], "reauth");
    EXPECT_EQ(accounts[0]["error"], "Sign in again. Google no longer accepts Zivo’s sign-in for this account.");

    // Signing in again brings it back with its nickname.
    setNickname(db_, "gmail:ann@gmail.com", "Home");
    // The same address gives the same id, so the existing row is brought back and its nickname
    // survives.
    signInGmail("rt-9");
    const json back = mailState(db_, *secrets_, nowSeconds(), "2027-01-15")["accounts"][0];
    EXPECT_EQ(back["status"], "ok");
    EXPECT_EQ(back["nickname"], "Home");
    EXPECT_EQ(secrets_->get("gmail:ann@gmail.com"), "rt-9");
}

TEST_F(OauthSignIn, DisconnectRevokesGmailAndRemovesTheAccount) {
    signInGmail("rt-1");
    google_.answerOnce("/revoke", {200, nullptr});
    auto release = [&](const std::string& id) { return oauth_->releaseAccount(id); };
    // True means the provider accepted the revoke; the row and the secret are gone as well.
    EXPECT_TRUE(disconnect(db_, "gmail:ann@gmail.com", *secrets_, {}, release));
    ASSERT_EQ(google_.callsTo("/revoke").size(), 1u);
    EXPECT_EQ(google_.callsTo("/revoke")[0].params.find("token")->second, "rt-1");
    EXPECT_TRUE(fetchedAccounts(db_).empty());
    EXPECT_EQ(secrets_->get("gmail:ann@gmail.com"), std::nullopt);

    // A failed revoke never keeps the account; the access token is gone too.
    signInGmail("rt-2", 30);
    google_.answerOnce("/revoke", {500, json::object()});
    // False only reports the failed revoke; the account is removed all the same.
    EXPECT_FALSE(disconnect(db_, "gmail:ann@gmail.com", *secrets_, {}, release));
    EXPECT_TRUE(fetchedAccounts(db_).empty());
}

}  // namespace
}  // namespace zivo::mail
