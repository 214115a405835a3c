/*
 * Runs the IMAP code against a real Dovecot server: connecting, checking for new mail, marking as
 * read and reporting problems. Each test gets a new database and secret store, but the server and
 * its inbox live for the whole suite. Message counts and UIDs therefore build on the tests before,
 * and the last test repeats the main path through the backend program over HTTP.
 */
#include <gtest/gtest.h>

#include <cstdlib>

#include "backend/mail/imap/imap_connect.h"
#include "backend/mail/imap/imap_connection.h"
#include "backend/mail/mail_check.h"
#include "backend/mail/message/mail_error.h"
#include "backend/mail/providers/imap_provider.h"
#include "backend/mail/providers/wall_clock.h"
#include "backend/mail/store/mail_tables.h"
#include "backend/store/store.h"
#include "testing/backend/backend_process.h"
#include "testing/backend/dovecot_server.h"
#include "testing/backend/temporary_folder.h"

namespace zivo::mail {
namespace {

using nlohmann::json;
using zivo::testing::DovecotServer;

// The number appears in the sender, subject, Message-ID and body, so a stored row can be traced to
// its message. The Date header is the same for all of them; a message's age comes from the
// argument to deliver.
std::string messageText(int n) {
    return "From: Sender " + std::to_string(n) + " <sender" + std::to_string(n) +
           "@example.org>\r\n"
           "To: ann@example.org\r\n"
           "Subject: Note " +
           std::to_string(n) +
           "\r\n"
           "Date: Mon, 14 Dec 2026 10:00:00 +0000\r\n"
           "Message-ID: <n" +
           std::to_string(n) +
           "@example.org>\r\n"
           "Content-Type: text/plain\r\n"
           "\r\n"
           "Body of note " +
           std::to_string(n) + "\r\n";
}

// One dovecot for the whole suite: starting it costs a certificate authority.
class ImapServer : public ::testing::Test {
protected:
    static void SetUpTestSuite() { server_ = new DovecotServer(); }
    static void TearDownTestSuite() {
        delete server_;
        server_ = nullptr;
    }

    ImapServer() : store_(folder_ / store::kDatabaseFileName, schema()), db_(store_.connect()) {
        // OpenSSL reads its trusted authorities from this file, so the test server's certificate
        // is accepted. The variable applies to the whole process, which is why the destructor
        // unsets it.
        setenv("SSL_CERT_FILE", server_->certificateAuthority().c_str(), 1);
    }
    ~ImapServer() override {
        unsetenv("SSL_CERT_FILE");
        std::filesystem::remove_all(folder_);
    }

    static store::SchemaRegistry schema() {
        store::SchemaRegistry registry;
        registry.add("mail", createMailTables);
        return registry;
    }

    std::string connect(const std::string& password) {
        return connectImap(db_, *secrets_, DovecotServer::kHost, server_->port(), server_->login(), password,
                           nowSeconds());
    }

    // Empty text means the connection succeeded. Only MailError is caught; another exception fails
    // the test.
    std::string connectFailure(const std::string& password) {
        try {
            connect(password);
        } catch (const MailError& failure) {
            return failure.what();
        }
        return "";
    }

    // The cursor is the UID up to which mail counts as handled, kept as text. Without an IMAP
    // account the answer is empty.
    std::string cursor() {
        auto row = db_.prepare("SELECT cursor FROM mail_accounts WHERE kind = 'imap'");
        return row.step() ? row.text("cursor") : "";
    }

    AccountRow account() { return fetchedAccounts(db_).at(0); }

    // nullopt stands for no list from Apple Mail, so only accounts with a provider are checked.
    CheckResult checkNow() { return check(db_, std::nullopt, nowSeconds(), providers_); }

    static DovecotServer* server_;
    std::filesystem::path folder_ = zivo::testing::makeTemporaryFolder("zivo-mail-imap");
    store::Store store_;
    store::Database db_;
    // Shared with the provider below and so declared first. A test that changes a password here
    // changes what the next check uses.
    std::shared_ptr<SecretStore> secrets_ = memorySecretStore();
    MailProviders providers_{{"imap", std::make_shared<ImapProvider>(secrets_)}};
};

DovecotServer* ImapServer::server_ = nullptr;

// The tests share one inbox and run in the order written.
TEST_F(ImapServer, AWrongPasswordOrAnUntrustedServerIsRefused) {
    EXPECT_EQ(connectFailure("not the password"), "The server refused the email or app password.");
    unsetenv("SSL_CERT_FILE");
    // The password is right this time, so the untrusted certificate is the only cause of the
    // failure.
    EXPECT_EQ(connectFailure(server_->password()), "Could not reach that mail server. Check the server name and port.");
    // A failed connection must leave neither an account nor a secret behind.
    EXPECT_TRUE(fetchedAccounts(db_).empty());
    EXPECT_EQ(secrets_->get("imap:" + server_->login()), std::nullopt);

    // A trusted certificate for another name is refused too.
    setenv("SSL_CERT_FILE", server_->certificateAuthority().c_str(), 1);
    // The authority is trusted again, but the certificate does not cover localhost. This calls
    // fetchImap directly, so the connection error arrives as its own type.
    const ImapAccess otherName{"localhost", server_->port(), server_->login(), server_->password(), {}};
    EXPECT_THROW(fetchImap(otherName, 0, 1, nowSeconds()), ImapConnectionFailed);
}

TEST_F(ImapServer, AnInboxWithoutRecentMailLooksBackTwoDays) {
    // The message is four days old, outside the two days a first check looks back.
    server_->deliver(messageText(1), 4 * 86400);
    connect(server_->password());
    EXPECT_EQ(cursor(), "0");
    const CheckResult result = checkNow();
    EXPECT_TRUE(result.problems.empty());
    EXPECT_EQ(result.fetched, 0);
    // Finding nothing leaves the cursor where it was.
    EXPECT_EQ(cursor(), "0");
}

TEST_F(ImapServer, FirstCheckTakesTheNewest20AndLaterChecksOnlyNewMail) {
    // With the message from the test before, the inbox now holds UIDs 1 to 25.
    for (int n = 2; n <= 25; ++n) server_->deliver(messageText(n));

    EXPECT_EQ(connect(server_->password()), "imap:ann@example.org");
    EXPECT_EQ(secrets_->get("imap:ann@example.org"), server_->password());
    // Connecting puts the cursor 20 below the highest UID: 25 - 20 = 5, so the first check takes
    // UIDs 6 to 25.
    EXPECT_EQ(cursor(), "5");  // the newest UID is 25

    CheckResult result = checkNow();
    EXPECT_TRUE(result.problems.empty()) << result.problems.at(0);
    EXPECT_EQ(result.fetched, 20);
    EXPECT_EQ(cursor(), "25");
    // provider_id is text, and adding 0 makes SQLite compare it as a number. As text, "10" would
    // sort before "6" and the minimum would be wrong.
    auto row = db_.prepare("SELECT COUNT(*) AS n, MIN(provider_id + 0) AS low FROM mail_messages");
    row.step();
    EXPECT_EQ(row.integer("n"), 20);
    EXPECT_EQ(row.integer("low"), 6);

    server_->deliver(messageText(26));
    server_->deliver(messageText(27));
    result = checkNow();
    EXPECT_EQ(result.fetched, 2);
    EXPECT_EQ(cursor(), "27");

    // Dovecot answers "UID 28:*" with UID 27, the highest there is: nothing new.
    result = checkNow();
    // A message at or below the cursor has to be dropped from the answer, or number 27 would count
    // as new at every check.
    EXPECT_EQ(result.fetched, 0);
    EXPECT_TRUE(result.problems.empty());
    EXPECT_EQ(cursor(), "27");

    // Checks look with BODY.PEEK after EXAMINE: nothing became read.
    EXPECT_EQ(server_->seenCount(), 0);
    auto message =
        db_.prepare("SELECT from_email, subject, snippet, unread FROM mail_messages WHERE provider_id = '27'");
    ASSERT_TRUE(message.step());
    EXPECT_EQ(message.text("from_email"), "sender27@example.org");
    EXPECT_EQ(message.text("subject"), "Note 27");
    EXPECT_EQ(message.text("snippet"), "Body of note 27");
    EXPECT_EQ(message.integer("unread"), 1);
}

TEST_F(ImapServer, MarkingReadSetsSeenOnTheServer) {
    connect(server_->password());
    auto& provider = *providers_.at("imap");
    // The inbox is shared, so the test measures the change in the count and not its absolute
    // value.
    const int seenBefore = server_->seenCount();
    EXPECT_TRUE(provider.markRead(account(), "7"));
    EXPECT_EQ(server_->seenCount(), seenBefore + 1);
    // The id becomes part of an IMAP command, so only a single plain UID will do. Extra command
    // text and a list of UIDs are both turned down, and the unchanged count below shows that
    // neither reached a message.
    EXPECT_FALSE(provider.markRead(account(), "8 +FLAGS (\\Deleted)"));
    EXPECT_FALSE(provider.markRead(account(), "8,9"));
    EXPECT_EQ(server_->seenCount(), seenBefore + 1);
}

TEST_F(ImapServer, CheckProblemsAreTheAccountsOwn) {
    connect(server_->password());
    // Only the local copy changes; the server keeps its password and therefore refuses this one.
    secrets_->set("imap:ann@example.org", "changed on the server");
    EXPECT_EQ(checkNow().problems,
              std::vector<std::string>{"ann@example.org: The mail server refused the app password."});

    secrets_->remove("imap:ann@example.org");
    EXPECT_EQ(
        checkNow().problems,
        std::vector<std::string>{"ann@example.org: Add the app password again: it is missing from your keyring."});

    // The right password is put back so that the address is the only thing wrong: nothing listens
    // on the free port.
    secrets_->set("imap:ann@example.org", server_->password());
    db_.run("UPDATE mail_accounts SET config = ?",
            json{{"host", "127.0.0.1"}, {"port", zivo::testing::freeLoopbackPort()}}.dump());
    EXPECT_EQ(checkNow().problems, std::vector<std::string>{"ann@example.org: Could not reach the mail server."});
    auto row = db_.prepare("SELECT status, error FROM mail_accounts");
    row.step();
    EXPECT_EQ(row.text("status"), "error");
    // The account row keeps the bare sentence; the address in front is added only in the check's
    // list of problems.
    EXPECT_EQ(row.text("error"), "Could not reach the mail server.");
}

TEST_F(ImapServer, ConnectingAgainKeepsTheAccountsNameCheckAndMail) {
    connect(server_->password());
    // Gives the account an old server, a past error and a nickname, so that the second connection
    // has something to replace and something to preserve.
    db_.run(
        "UPDATE mail_accounts SET config = ?, status = 'error', error = 'Could not reach the mail server.', "
        "last_check = 5",
        json{{"host", "old.example.org"}, {"port", 1}, {"nickname", "Work"}}.dump());
    db_.run(
        "INSERT INTO mail_messages (key, account, provider_id, label, added) VALUES "
        "('imap:ann@example.org|3', 'imap:ann@example.org', '3', 'normal', 5)");

    EXPECT_EQ(connect(server_->password()), "imap:ann@example.org");
    auto row = db_.prepare("SELECT config, status, error, last_check FROM mail_accounts");
    ASSERT_TRUE(row.step());
    // Host and port come from the new connection, while the nickname is carried over from the old
    // config.
    EXPECT_EQ(json::parse(row.text("config")),
              json({{"host", "127.0.0.1"}, {"port", server_->port()}, {"nickname", "Work"}}));
    EXPECT_EQ(row.text("status"), "ok");
    EXPECT_TRUE(row.isNull("error"));
    // The status and error are reset, but the time of the last check survives.
    EXPECT_EQ(row.real("last_check"), 5);
    // There is no second row: connecting again updates the account instead of adding another.
    EXPECT_FALSE(row.step());
    auto mail = db_.prepare("SELECT COUNT(*) AS n FROM mail_messages");
    mail.step();
    EXPECT_EQ(mail.integer("n"), 1);
}

TEST_F(ImapServer, ThroughTheBackendProgram) {
    zivo::testing::BackendProcess::Options options;
    // The backend is a separate process, so it gets the trusted authority through its own
    // environment. The memory store keeps the test away from the real keyring.
    options.environment = {{"ZIVO_SECRET_STORE", "memory"},
                           {"SSL_CERT_FILE", server_->certificateAuthority().string()}};
    zivo::testing::BackendProcess backend(options);
    json form{
        {"host", DovecotServer::kHost}, {"port", server_->port()}, {"email", server_->login()}, {"password", "wrong"}};
    auto answer = backend.post("/mail/connect/imap", form);
    // A refusal by the mail server answers 502, while a form that is invalid in itself, like the
    // next one, answers 400.
    EXPECT_EQ(answer.status, 502);
    EXPECT_EQ(answer.error(), "The server refused the email or app password.");

    answer = backend.post("/mail/connect/imap", json{{"host", "mail"}, {"email", server_->login()}, {"password", "x"}});
    EXPECT_EQ(answer.status, 400);
    EXPECT_EQ(answer.error(), "Enter the mail server, like imap.example.com.");

    form["password"] = server_->password();
    answer = backend.post("/mail/connect/imap", form);
    ASSERT_EQ(answer.status, 200) << answer.body;
    ASSERT_EQ(answer.json["accounts"].size(), 1u);
    EXPECT_EQ(answer.json["accounts"][0]["id"], "imap:ann@example.org");
    EXPECT_EQ(answer.json["accounts"][0]["status"], "ok");
    // Searching the raw body covers every field, so the password cannot slip out anywhere in the
    // answer.
    EXPECT_EQ(answer.body.find(server_->password()), std::string::npos);

    answer = backend.post("/mail/check", json::object());
    ASSERT_EQ(answer.status, 200) << answer.body;
    // The earlier tests left 27 messages. This new database starts at 27 - 20 = 7 and so takes
    // UIDs 8 to 27.
    EXPECT_EQ(answer.json["fetched"], 20);
    EXPECT_EQ(answer.json["problems"], json::array());
    EXPECT_NE(answer.json["state"]["accounts"][0]["last_check"], nullptr);

    answer = backend.post("/mail/disconnect", json{{"account", "imap:ann@example.org"}});
    ASSERT_EQ(answer.status, 200);
    EXPECT_EQ(answer.json["accounts"], json::array());
}

}  // namespace
}  // namespace zivo::mail
