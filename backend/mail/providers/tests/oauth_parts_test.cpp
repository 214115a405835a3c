/*
 * Tests the parts that OAuth sign-in and mail fetching are built from, mostly as plain calls with
 * fixed input and expected output. The first half covers what goes out and comes back during
 * sign-in: PKCE, authorization addresses, the Google client file and id tokens. The rest covers
 * HTTP failures, the Gmail and Graph message parsers and the page shown at the end. Only the
 * HttpJson test talks to a server, a fake one. The address tests depend on environment variables,
 * which the test that sets them has to clear again.
 */
#include <gtest/gtest.h>

#include <httplib.h>

#include <fstream>
#include <map>

#include "backend/mail/message/mail_error.h"
#include "backend/mail/providers/provider_messages.h"
#include "backend/mail/sign_in/google_client.h"
#include "backend/mail/sign_in/http_json.h"
#include "backend/mail/sign_in/id_token.h"
#include "backend/mail/sign_in/oauth_provider.h"
#include "backend/mail/sign_in/pkce.h"
#include "backend/mail/sign_in/sign_in_page.h"
#include "testing/backend/fake_mail_providers.h"
#include "testing/backend/temporary_folder.h"

namespace zivo::mail {
namespace {

using nlohmann::json;

// Gives the decoded query parameters. As a multimap it keeps a parameter that was sent twice, so
// comparing the whole map finds repeated and surplus parameters as well as missing ones.
std::multimap<std::string, std::string> queryOf(const std::string& url) {
    httplib::Params params;
    httplib::detail::parse_query_text(url.substr(url.find('?') + 1), params);
    return {params.begin(), params.end()};
}

TEST(Pkce, ChallengeOfTheRfcExampleAndFreshPairs) {
    // RFC 7636, appendix B.
    EXPECT_EQ(pkceChallenge("dBjftJeZ4CVP-mB92K27uhbUJU1p1r_wW1gFWFOEjXk"),
              "E9Melhoa2OwvFrEMTJguCHaoeK1t8URWbuGJSstw-cM");
    const PkcePair first = pkcePair();
    const PkcePair second = pkcePair();
    // RFC 7636 allows 43 to 128 characters; 86 is what 64 bytes take in base64url without padding.
    EXPECT_EQ(first.verifier.size(), 86u);
    // These are the characters of base64url, so the verifier has no padding sign and needs no
    // escaping in a form.
    EXPECT_EQ(first.verifier.find_first_not_of("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-_"),
              std::string::npos);
    EXPECT_EQ(first.challenge, pkceChallenge(first.verifier));
    // A verifier must be new for each sign-in, and so must the state below; a fixed value would
    // pass the other checks but not these.
    EXPECT_NE(first.verifier, second.verifier);
    const std::string state = signInState();
    EXPECT_EQ(state.size(), 32u);
    EXPECT_NE(state, signInState());
}

// Reads the environment, so it gives the real addresses only while the test switches are unset.
ProviderAddresses realAddresses() {
    return providerAddresses();
}

// The whole query is compared, so a parameter too many fails the test just like a missing one.
// Offline access is what makes Google issue a refresh token, which Zivo needs to fetch mail
// without the user present.
TEST(AuthUrl, GmailCarriesEveryParameter) {
    const auto gmail = oauthProvider("gmail", realAddresses());
    ASSERT_TRUE(gmail);
    const std::string url = authUrl(*gmail, "id.apps.googleusercontent.com", "http://127.0.0.1:5000", "CH", "ST", {});
    EXPECT_EQ(url.substr(0, url.find('?')), "https://accounts.google.com/o/oauth2/v2/auth");
    EXPECT_EQ(queryOf(url), (std::multimap<std::string, std::string>{
                                {"client_id", "id.apps.googleusercontent.com"},
                                {"redirect_uri", "http://127.0.0.1:5000"},
                                {"response_type", "code"},
                                {"scope", "openid email https://www.googleapis.com/auth/gmail.readonly"},
                                {"code_challenge", "CH"},
                                {"code_challenge_method", "S256"},
                                {"state", "ST"},
                                {"access_type", "offline"},
                                {"prompt", "consent select_account"},
                            }));
    EXPECT_EQ(gmail->tokenUrl, "https://oauth2.googleapis.com/token");
    // Gmail's redirect uses the numeric loopback address, while Outlook's below uses the name
    // localhost.
    EXPECT_EQ(gmail->redirectHost, "127.0.0.1");

    // With a hint Google signs that account in again and asks for consent.
    const auto hinted = queryOf(authUrl(*gmail, "id", "http://127.0.0.1:1", "CH", "ST", "ann@gmail.com"));
    EXPECT_EQ(hinted.find("prompt")->second, "consent");
    EXPECT_EQ(hinted.find("login_hint")->second, "ann@gmail.com");
}

// Differs from Gmail in two ways: lasting access is asked for by the offline_access scope and not
// by a parameter of its own, and the prompt stays select_account even though a hint is given.
TEST(AuthUrl, OutlookCarriesEveryParameter) {
    const auto outlook = oauthProvider("outlook", realAddresses());
    ASSERT_TRUE(outlook);
    const std::string url = authUrl(*outlook, "ms-id", "http://localhost:5000", "CH", "ST", "bo@live.com");
    EXPECT_EQ(url.substr(0, url.find('?')), "https://login.microsoftonline.com/common/oauth2/v2.0/authorize");
    EXPECT_EQ(queryOf(url), (std::multimap<std::string, std::string>{
                                {"client_id", "ms-id"},
                                {"redirect_uri", "http://localhost:5000"},
                                {"response_type", "code"},
                                {"scope",
                                 "offline_access https://graph.microsoft.com/Mail.Read "
                                 "https://graph.microsoft.com/User.Read"},
                                {"code_challenge", "CH"},
                                {"code_challenge_method", "S256"},
                                {"state", "ST"},
                                {"prompt", "select_account"},
                                {"login_hint", "bo@live.com"},
                            }));
    EXPECT_EQ(outlook->tokenUrl, "https://login.microsoftonline.com/common/oauth2/v2.0/token");
    EXPECT_EQ(outlook->redirectHost, "localhost");
    // An unknown kind gives no provider instead of an error.
    EXPECT_FALSE(oauthProvider("yahoo", realAddresses()));
}

// Each switch swaps the front part of an address and leaves the path as it is, so a fake server
// sees the same paths as the real one. A host outside the machine is refused with an exception, so
// that a switch cannot send tokens elsewhere.
TEST(ProviderAddresses, TestSwitchesReplaceOnlySchemeAndHostAndMustBeLoopback) {
    setenv("ZIVO_TEST_GOOGLE_BASE", "http://127.0.0.1:4001", 1);
    // The slash at the end is deliberate: the token address expected below must not come out with
    // two slashes.
    setenv("ZIVO_TEST_MICROSOFT_BASE", "http://localhost:4002/", 1);
    setenv("ZIVO_TEST_GRAPH_BASE", "http://127.0.0.1:4003", 1);
    const ProviderAddresses fakes = providerAddresses();
    EXPECT_EQ(oauthProvider("gmail", fakes)->authorizeUrl, "http://127.0.0.1:4001/o/oauth2/v2/auth");
    EXPECT_EQ(oauthProvider("gmail", fakes)->tokenUrl, "http://127.0.0.1:4001/token");
    EXPECT_EQ(fakes.gmail.url("/gmail/v1/users/me/profile"), "http://127.0.0.1:4001/gmail/v1/users/me/profile");
    EXPECT_EQ(oauthProvider("outlook", fakes)->tokenUrl, "http://localhost:4002/common/oauth2/v2.0/token");
    EXPECT_EQ(fakes.graph.url("/v1.0/me"), "http://127.0.0.1:4003/v1.0/me");
    setenv("ZIVO_TEST_GRAPH_BASE", "https://graph.example.org", 1);
    EXPECT_THROW(providerAddresses(), std::invalid_argument);
    // The switches hold for the whole process. Left set, they would send the other address tests
    // of this run to the fake hosts.
    unsetenv("ZIVO_TEST_GOOGLE_BASE");
    unsetenv("ZIVO_TEST_MICROSOFT_BASE");
    unsetenv("ZIVO_TEST_GRAPH_BASE");
}

// Each row is one client file and whether it may be used. The outcome is compared first; for
// usable rows the id and source are checked too, which works because they all carry the same id
// once spaces are trimmed.
TEST(GoogleClientFile, UsabilityRules) {
    const std::string id = "1234-abc.apps.googleusercontent.com";
    struct Case {
        std::string file;
        bool usable;
    };
    // The values may stand under "installed" or at the top level, and spaces around them are
    // trimmed. A missing secret is accepted, but one that is a number, contains a space or is 201
    // characters long spoils the file. The id needs Google's ending and more than plain letters
    // before it. Template values that begin with YOUR_ are refused, in the id and in the secret.
    const std::vector<Case> cases{
        {json{{"installed", {{"client_id", id}, {"client_secret", "GOCSPX-s"}}}}.dump(), true},
        {json{{"client_id", "  " + id + " "}, {"client_secret", " GOCSPX-s "}}.dump(), true},
        {json{{"client_id", id}}.dump(), true},
        {json{{"client_id", "1234-abc"}, {"client_secret", "s"}}.dump(), false},
        {json{{"client_id", "abc.apps.googleusercontent.com"}, {"client_secret", "s"}}.dump(), false},
        {json{{"client_id", std::string(201, 'a') + ".apps.googleusercontent.com"}}.dump(), false},
        {json{{"client_id", "12 34-abc.apps.googleusercontent.com"}}.dump(), false},
        {json{{"client_id", id}, {"client_secret", "two words"}}.dump(), false},
        {json{{"client_id", id}, {"client_secret", std::string(201, 's')}}.dump(), false},
        {json{{"client_id", id}, {"client_secret", 5}}.dump(), false},
        {json{{"client_id", "YOUR_CLIENT.apps.googleusercontent.com"}, {"client_secret", "s"}}.dump(), false},
        {json{{"client_id", id}, {"client_secret", "YOUR_SECRET"}}.dump(), false},
        {json{{"installed", "x"}}.dump(), false},
        {"not json", false},
        {"[1]", false},
    };
    for (const auto& each : cases) {
        const auto client = parseGoogleClient(each.file);
        // The file's text is printed on failure, since the rows have no names.
        EXPECT_EQ(client.has_value(), each.usable) << each.file;
        if (client) {
            EXPECT_EQ(client->id, id);
            EXPECT_EQ(client->source, "builtin");
        }
    }
    // Refers to the second row, the one with spaces around its values, so the order of the table
    // matters here.
    EXPECT_EQ(parseGoogleClient(cases[1].file)->secret, "GOCSPX-s");
}

// A path given by the user comes first, then the share and config folders beside the program's
// folder, then that folder itself. Without a given path the list is one shorter and not led by an
// empty entry.
TEST(GoogleClientFile, LookedForInOrderFirstUsableWins) {
    const auto paths = googleClientPaths(std::string("/etc/g.json"), "/opt/zivo/bin");
    EXPECT_EQ(paths, (std::vector<std::filesystem::path>{"/etc/g.json", "/opt/zivo/share/zivo/google_oauth.json",
                                                         "/opt/zivo/config/google_oauth.json",
                                                         "/opt/zivo/bin/google_oauth.json"}));
    EXPECT_EQ(googleClientPaths(std::nullopt, "/opt/zivo/bin").size(), 3u);

    const std::filesystem::path folder = testing::makeTemporaryFolder("zivo-google-client");
    // The stream is a temporary that closes at the end of the statement, so the text is on disk
    // before the file is loaded.
    std::ofstream(folder / "template.json") << R"({"client_id":"YOUR_ID.apps.googleusercontent.com"})";
    std::ofstream(folder / "real.json")
        << R"({"client_id":"99-zivo-app.apps.googleusercontent.com","client_secret":"k"})";
    // Neither a missing file nor an unusable one ends the search; the third path is still tried.
    const auto client = loadGoogleClient({folder / "missing.json", folder / "template.json", folder / "real.json"});
    ASSERT_TRUE(client);
    EXPECT_EQ(client->id, "99-zivo-app.apps.googleusercontent.com");
    // With nothing but a template there is no client at all, so template values never reach a
    // sign-in.
    EXPECT_FALSE(loadGoogleClient({folder / "template.json"}));
    std::filesystem::remove_all(folder);
}

TEST(IdToken, EmailOnlyWhenVerifiedAndAnAddress) {
    using testing::fakeIdToken;
    EXPECT_EQ(idTokenEmail(fakeIdToken({{"email", "Ann@Gmail.com"}, {"email_verified", true}})), "Ann@Gmail.com");
    // A token that says nothing about verification is accepted; only an explicit false is refused.
    // The address keeps its capitals, as the line above shows.
    EXPECT_EQ(idTokenEmail(fakeIdToken({{"email", "ann@gmail.com"}})), "ann@gmail.com");
    EXPECT_EQ(idTokenEmail(fakeIdToken({{"email", "ann@gmail.com"}, {"email_verified", false}})), std::nullopt);
    EXPECT_EQ(idTokenEmail(fakeIdToken({{"email", "not an address"}})), std::nullopt);
    EXPECT_EQ(idTokenEmail(fakeIdToken({{"sub", "1"}})), std::nullopt);
    // Broken tokens give no address and do not throw: this one has no dots, and the next has three
    // parts with a middle that is not base64url.
    EXPECT_EQ(idTokenEmail("garbage"), std::nullopt);
    EXPECT_EQ(idTokenEmail("a.!!!.c"), std::nullopt);
}

// Status and body together choose the error. With 400 or 401, invalid_grant means that the user
// has to sign in again, but with 403 the same body is a plain refusal. The sentences are fixed, so
// a server's error_description, as in the third row, does not reach the user.
TEST(HttpFailures, StatusTable) {
    struct Case {
        long status;
        std::string body;
        std::string sentence;
        bool reauth;
    };
    const std::vector<Case> cases{
        {400, R"({"error":"invalid_grant"})",
         "Sign in again. Google no longer accepts Zivo’s sign-in for this account.", true},
        {401, R"({"error":"invalid_grant","error_description":"Token has been expired or revoked."})",
         "Sign in again. Google no longer accepts Zivo’s sign-in for this account.", true},
        {400, R"({"error":"invalid_client","error_description":"secret-abc"})",
         "The sign-in expired or was refused. Connect the account again.", false},
        {401, "not json", "The sign-in expired or was refused. Connect the account again.", false},
        {403, R"({"error":"invalid_grant"})", "The account did not allow Zivo to read mail.", false},
        {429, "", "The mail service is busy. Zivo tries again later.", false},
        {500, "", "The mail service returned an error.", false},
        {404, "", "The mail service returned an error.", false},
    };
    for (const auto& each : cases) {
        try {
            throwHttpFailure(each.status, each.body);
            // Reached only if the call returns, which it must not do for any status in the table.
            ADD_FAILURE() << each.status;
        } catch (const ReauthNeeded& failure) {
            // The flag has to agree with the handler that caught the error, so each row checks the
            // type of the exception as well as its sentence.
            EXPECT_TRUE(each.reauth) << each.status << " " << each.body;
            EXPECT_EQ(failure.what(), each.sentence);
        } catch (const MailError& failure) {
            EXPECT_FALSE(each.reauth) << each.status << " " << each.body;
            EXPECT_EQ(failure.what(), each.sentence);
        }
    }
}

TEST(HttpJson, AnswersAndFailuresOverTheWire) {
    testing::FakeMailService service;
    service.answer("/ok", {200, {{"a", 1}}});
    service.answer("/empty", {200, nullptr});
    // The padding alone is as long as the limit, so the JSON around it pushes the answer past it.
    service.answer("/big", {200, {{"pad", std::string(kAnswerLimit, 'x')}}});
    service.answer("/refused", {400, {{"error", "invalid_grant"}}});
    upstream::UpstreamClient client;

    EXPECT_EQ(httpJson(client, {"GET", service.base() + "/ok", "tok", std::nullopt, std::nullopt}), json({{"a", 1}}));
    // The third field of the request travels as a bearer token.
    EXPECT_EQ(service.calls().back().authorization, "Bearer tok");
    // An empty answer with status 200 counts as an empty object, so callers can look up members
    // without a special case.
    EXPECT_EQ(
        httpJson(client, {"POST", service.base() + "/empty", std::nullopt, FormFields{{"k", "a b&c"}}, std::nullopt}),
        json::object());
    // The space and the ampersand come back unchanged, which shows that the form was escaped; a
    // bare ampersand would have split the value in two.
    EXPECT_EQ(service.calls().back().params.find("k")->second, "a b&c");
    EXPECT_THROW(httpJson(client, {"GET", service.base() + "/refused", std::nullopt, std::nullopt, std::nullopt}),
                 ReauthNeeded);
    // An answer past the limit is cut, and what is left is no JSON.
    try {
        httpJson(client, {"GET", service.base() + "/big", std::nullopt, std::nullopt, std::nullopt});
        ADD_FAILURE();
    } catch (const MailError& failure) {
        EXPECT_STREQ(failure.what(), "Could not reach the mail service. Check your internet connection.");
    }
    try {
        // Nothing normally listens on port 1, so the connection is refused. The user reads the
        // same sentence as for the cut answer.
        httpJson(client, {"GET", "http://127.0.0.1:1/none", std::nullopt, std::nullopt, std::nullopt});
        ADD_FAILURE();
    } catch (const MailError& failure) {
        EXPECT_STREQ(failure.what(), "Could not reach the mail service. Check your internet connection.");
    }
}

// One message exercises the whole Gmail mapping; the changed copy below then removes members to
// reach the fallbacks. The time passed as now is 5, a value that no real date would give, so its
// use is easy to see.
TEST(GmailMessage, Parsed) {
    const json message = {
        {"id", "m1"},
        {"threadId", "t1"},
        {"labelIds", {"UNREAD", "CATEGORY_UPDATES", "INBOX"}},
        {"snippet", "Your invoice &amp; receipt\u200c are ready"},
        {"internalDate", "1800000000123"},
        {"payload",
         {{"headers",
           {{{"name", "From"}, {"value", "\"Bank, Alerts\" <Alerts@Bank.com>"}},
            {{"name", "To"}, {"value", "Ann <ANN@gmail.com>, bo@x.org"}},
            {{"name", "Cc"}, {"value", "cy@y.org"}},
            {{"name", "Subject"}, {"value", "Invoice <b>due</b>"}},
            {{"name", "Date"}, {"value", "Mon, 1 Jan 2024 10:00:00 +0000"}},
            {{"name", "List-Unsubscribe"}, {"value", "<mailto:u@bank.com>"}},
            {{"name", "Precedence"}, {"value", ""}},
            {{"name", "Message-ID"}, {"value", "<abc@bank.com>"}}}}}},
    };
    const MessageRecord record = parseGmail(message, "ann@gmail.com", 5);
    EXPECT_EQ(record.id, "m1");
    // The comma inside the quotes belongs to the name and does not separate two addresses.
    EXPECT_EQ(record.fromName, "Bank, Alerts");
    EXPECT_EQ(record.fromEmail, "alerts@bank.com");
    EXPECT_EQ(record.to, (std::vector<std::string>{"ann@gmail.com", "bo@x.org", "cy@y.org"}));
    EXPECT_EQ(record.subject, "Invoice due");
    // The internalDate divided by 1000. It wins although the Date header names a day in 2024.
    EXPECT_DOUBLE_EQ(record.date, 1800000000.123);
    // The entity is decoded and the invisible zero-width character is gone.
    EXPECT_EQ(record.snippet, "Your invoice & receipt are ready");
    EXPECT_TRUE(record.unread);
    EXPECT_EQ(record.categories, (std::vector<std::string>{"UNREAD", "CATEGORY_UPDATES", "INBOX"}));
    // The empty Precedence header is dropped, and From, To, Cc, Subject and Date are not among the
    // headers kept.
    EXPECT_EQ(record.headers, (std::map<std::string, std::string>{{"list-unsubscribe", "<mailto:u@bank.com>"},
                                                                  {"message-id", "<abc@bank.com>"}}));
    EXPECT_EQ(record.link, "https://mail.google.com/mail/u/0/#all/t1");
    EXPECT_EQ(record.me, "ann@gmail.com");

    // Without internalDate the Date header counts, then now; without a
    // thread the link names the message.
    json bare = message;
    bare.erase("internalDate");
    bare.erase("threadId");
    bare["labelIds"] = json::array();
    // The Date header's 10:00 UTC on 1 January 2024: 1704067200 for midnight plus 36000.
    EXPECT_DOUBLE_EQ(parseGmail(bare, "", 5).date, 1704103200);
    EXPECT_FALSE(parseGmail(bare, "", 5).unread);
    EXPECT_EQ(parseGmail(bare, "", 5).link, "https://mail.google.com/mail/u/0/#all/m1");
    bare["payload"]["headers"] = json::array();
    // With the headers gone too, now is all that is left.
    EXPECT_DOUBLE_EQ(parseGmail(bare, "", 5).date, 5);
    // A message that is a bare string and no object still gives a record, with an empty id, and
    // does not throw.
    EXPECT_EQ(parseGmail(json("odd"), "", 5).id, "");
}

// Follows the Gmail test: a full message first, then a copy with odd values for the fallbacks. The
// two parsers fill the same record, so differences between the services must not show beyond it.
TEST(GraphMessage, Parsed) {
    const json message = {
        {"id", "g1"},
        {"subject", "Meeting tomorrow"},
        {"bodyPreview", "See you <there>"},
        {"from", {{"emailAddress", {{"name", " Bo Lee "}, {"address", "Bo@Work.com"}}}}},
        {"toRecipients", {{{"emailAddress", {{"address", "Me@Live.com"}}}}}},
        {"ccRecipients", {{{"emailAddress", {{"address", "c@x.org"}}}}}},
        {"receivedDateTime", "2027-01-15T08:30:00Z"},
        {"isRead", false},
        {"inferenceClassification", "Focused"},
        {"categories", {"Blue"}},
        {"webLink", "https://outlook.live.com/owa/?ItemID=g1"},
        {"internetMessageHeaders",
         {{{"name", "In-Reply-To"}, {"value", "<x@y>"}}, {{"name", "Message-ID"}, {"value", "<g1@work.com>"}}}},
    };
    const MessageRecord record = parseGraph(message, "me@live.com", 5);
    EXPECT_EQ(record.id, "g1");
    EXPECT_EQ(record.fromName, "Bo Lee");
    EXPECT_EQ(record.fromEmail, "bo@work.com");
    EXPECT_EQ(record.to, (std::vector<std::string>{"me@live.com", "c@x.org"}));
    EXPECT_DOUBLE_EQ(record.date, 1800001800);
    // The word in angle brackets is removed like a tag, and the space before it is trimmed.
    EXPECT_EQ(record.snippet, "See you");
    EXPECT_TRUE(record.unread);
    EXPECT_EQ(record.categories, (std::vector<std::string>{"focused", "Blue"}));
    // The Message-ID header was in the input but is not kept for Graph messages.
    EXPECT_EQ(record.headers, (std::map<std::string, std::string>{{"in-reply-to", "<x@y>"}}));
    EXPECT_EQ(record.link, "https://outlook.live.com/owa/?ItemID=g1");

    json other = message;
    // Null is neither true nor false, so the message must not be reported as unread.
    other["isRead"] = nullptr;
    other["inferenceClassification"] = "weird";
    other["receivedDateTime"] = "yesterday";
    other.erase("webLink");
    const MessageRecord plain = parseGraph(other, "", 5);
    EXPECT_FALSE(plain.unread);
    EXPECT_EQ(plain.categories, (std::vector<std::string>{"Blue"}));
    EXPECT_DOUBLE_EQ(plain.date, 5);
    EXPECT_EQ(plain.link, "https://outlook.live.com/mail/inbox");
}

TEST(IsoTime, FormsGraphSends) {
    // 08:30 UTC; the offset form two lines below names the same moment as 09:30, one hour ahead of
    // UTC.
    EXPECT_EQ(parseIsoTime("2027-01-15T08:30:00Z"), 1800001800);
    EXPECT_EQ(parseIsoTime("2027-01-15T08:30:00.5Z"), 1800001800.5);
    EXPECT_EQ(parseIsoTime("2027-01-15T09:30:00+01:00"), 1800001800);
    // Without a zone the time is read as UTC, whatever the zone of the machine running the test.
    EXPECT_EQ(parseIsoTime("2027-01-15T08:30:00"), 1800001800);
    // Month 13 is refused and not carried over into the next year.
    EXPECT_EQ(parseIsoTime("2027-13-15T08:30:00Z"), std::nullopt);
    EXPECT_EQ(parseIsoTime(""), std::nullopt);
}

// The text handed in can hold markup, so the page must show it escaped: the first check looks for
// the escaped form, and the one after it makes sure the raw tag is not there as well.
TEST(SignInPage, EscapedTextMarkAndTitle) {
    const std::string page = signInPage("Sign-in failed", "<script>alert(1)</script> & more", false);
    EXPECT_NE(page.find("<title>Zivo · Sign-in failed</title>"), std::string::npos);
    EXPECT_NE(page.find("&lt;script&gt;alert(1)&lt;/script&gt; &amp; more"), std::string::npos);
    EXPECT_EQ(page.find("<script>alert"), std::string::npos);
    // The colour and the exclamation mark belong to the failed page; the connected one below has
    // another colour and a tick, so the flag has to change both.
    EXPECT_NE(page.find("#E0803A"), std::string::npos);
    EXPECT_NE(page.find(">!<"), std::string::npos);
    EXPECT_NE(page.find("prefers-color-scheme:dark"), std::string::npos);
    EXPECT_NE(page.find("1500"), std::string::npos);
    const std::string connected = signInPage("Zivo is connected", "You can close this tab.", true, "ann@gmail.com");
    EXPECT_NE(connected.find("#26A58B"), std::string::npos);
    EXPECT_NE(connected.find(">✓<"), std::string::npos);
    // The optional account address appears as the whole text of an element of its own.
    EXPECT_NE(connected.find(">ann@gmail.com<"), std::string::npos);
}

}  // namespace
}  // namespace zivo::mail
