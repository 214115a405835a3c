/*
 * Runs ImapProvider against a scripted server that trickles, floods or answers impossible UIDs,
 * and checks that each fetch ends in one fixed error within set limits of time and memory. A
 * second test gives the account a stored cursor beyond the UID range and looks at the search the
 * server receives. Each server brings its own port and certificate authority, and accountAt passes
 * both on, so it has to run for the current server before the fetch.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <mutex>
#include <string>
#include <thread>

#include "backend/mail/message/mail_error.h"
#include "backend/mail/providers/imap_provider.h"
#include "backend/store/store.h"
#include "testing/backend/hostile_imap_server.h"
#include "testing/backend/peak_memory.h"
#include "testing/backend/temporary_folder.h"

namespace zivo::mail {
namespace {

using zivo::testing::HostileImapServer;
using Session = HostileImapServer::Session;

constexpr std::size_t kMiB = 1024 * 1024;

struct HostileCase {
    const char* name;
    HostileImapServer::Answer answer;
};

// Sends the search line only in answer to UID SEARCH, but closes every command with a tagged OK,
// so that the session gets as far as the search. The command comes first here while the server's
// callbacks get the tag first; both are strings, so a mix-up would still compile.
void answerSearch(const std::string& command, const std::string& tag, Session& session, const std::string& search) {
    if (command.rfind("UID SEARCH", 0) == 0) session.send(search);
    session.send(tag + " OK done\r\n");
}

std::vector<HostileCase> hostileServers() {
    return {
        {"trickles its answer one byte at a time",
         [](const std::string&, const std::string&, Session& session) {
             // The line is never ended. The pauses of 100 ms are shorter than both times given to
             // the provider, so a limit on the wait for the next byte alone would not end this;
             // the loop stops when a send fails.
             session.send("* SEARCH");
             while (session.send(" ")) std::this_thread::sleep_for(std::chrono::milliseconds(100));
         }},
        {"sends literal after literal of 15 MiB",
         [](const std::string&, const std::string&, Session& session) {
             // Twelve literals make 180 MiB, more than the 128 MiB the test allows, so a client
             // that kept them all would be noticed.
             const std::string literal(15 * kMiB, 'x');
             for (int i = 0; i < 12; ++i) {
                 if (!session.send("* 1 FETCH (BODY[TEXT] {" + std::to_string(literal.size()) + "}\r\n") ||
                     !session.send(literal) || !session.send(")\r\n")) {
                     return;
                 }
             }
         }},
        {"sends countless short lines",
         [](const std::string&, const std::string&, Session& session) {
             std::string lines;
             // A line is 12 bytes, so a block is 96 KiB and 400 blocks are about 3.3 million lines
             // in 37.5 MiB. The load lies in the number of lines, not in their size.
             for (int i = 0; i < 8192; ++i) lines += "* 1 EXISTS\r\n";
             for (int i = 0; i < 400; ++i) {
                 if (!session.send(lines)) return;
             }
         }},
        {"answers a UID beyond 32 bits",
         [](const std::string& tag, const std::string& command, Session& session) {
             // The number is the largest of 64 bits. The valid UID 7 beside it does not rescue the
             // answer: the test expects the whole fetch to fail.
             answerSearch(command, tag, session, "* SEARCH 7 18446744073709551615\r\n");
         }},
        {"answers a UID just past the range",
         [](const std::string& tag, const std::string& command, Session& session) {
             // This is 2 to the power of 32, one more than the largest 32-bit value.
             answerSearch(command, tag, session, "* SEARCH 4294967296\r\n");
         }},
        {"answers UID 0", [](const std::string& tag, const std::string& command,
                             Session& session) { answerSearch(command, tag, session, "* SEARCH 0\r\n"); }},
    };
}

class HostileImap : public ::testing::Test {
protected:
    ~HostileImap() override {
        // The variable belongs to the whole process and would otherwise still name this server's
        // certificate in later tests.
        unsetenv("SSL_CERT_FILE");
        std::filesystem::remove_all(folder_);
    }

    // Points TLS at the server's own certificate authority and stores the password under the
    // account's id. The default cursor stands for an account that has fetched before.
    AccountRow accountAt(const HostileImapServer& server, std::optional<std::string> cursor = "41") {
        setenv("SSL_CERT_FILE", server.certificateAuthority().c_str(), 1);
        secrets_->set("imap:ann@example.org", "pw");
        AccountRow account;
        account.id = "imap:ann@example.org";
        account.kind = "imap";
        account.email = "ann@example.org";
        account.config = {{"host", HostileImapServer::kHost}, {"port", server.port()}};
        account.status = "ok";
        account.cursor = std::move(cursor);
        return account;
    }

    // Gives the text of the MailError, or an empty string when the fetch succeeds, which then
    // fails the comparison. Other exceptions pass through and fail the test.
    std::string fetchFailure(const AccountRow& account) {
        try {
            provider_.fetch(db_, account, {});
        } catch (const MailError& failure) {
            return failure.what();
        }
        return "";
    }

    // Members are built in the order they are declared: the store needs the folder, the connection
    // needs the store and the provider needs the secrets.
    std::filesystem::path folder_ = zivo::testing::makeTemporaryFolder("zivo-hostile-imap-test");
    store::Store store_{folder_ / store::kDatabaseFileName, store::SchemaRegistry{}};
    store::Database db_ = store_.connect();
    std::shared_ptr<SecretStore> secrets_ = memorySecretStore();
    ImapProvider provider_{secrets_, ImapTimes{std::chrono::milliseconds(1000), std::chrono::milliseconds(2500)}};
};

// Whatever the server does, the check ends within the session's time with
// the account's sentence, and the memory the answer may take stays bounded.
TEST_F(HostileImap, EachServerEndsInTheAccountsSentenceInTimeAndBoundedMemory) {
    for (auto& hostile : hostileServers()) {
        SCOPED_TRACE(hostile.name);
        HostileImapServer server(hostile.answer);
        const AccountRow account = accountAt(server);
        // Starts after the server and the account are set up, so that their memory is not counted
        // as growth.
        const zivo::testing::PeakMemoryWatch memory;
        const auto started = std::chrono::steady_clock::now();
        EXPECT_EQ(fetchFailure(account), "Could not reach the mail server.");
        // Well above the 2.5 seconds that are the longer of the provider's two times, which leaves
        // room for a slow machine.
        EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(6));
        EXPECT_LT(memory.grownBytes(), 128 * kMiB);
    }
}

// A cursor a broken server once left beyond every UID would search "UID 0:*"
// and miss all new mail; the account looks back two days instead.
TEST_F(HostileImap, AStoredCursorBeyondTheUidRangeLooksBackAgain) {
    std::vector<std::string> searches;
    std::mutex lock;
    HostileImapServer server([&](const std::string& tag, const std::string& command, Session& session) {
        if (command.rfind("UID SEARCH", 0) == 0) {
            const std::lock_guard<std::mutex> held(lock);
            searches.push_back(command);
        }
        // An OK without a search line means no messages, so the fetch succeeds with nothing new.
        session.send(tag + " OK done\r\n");
    });
    const FetchResult result = provider_.fetch(db_, accountAt(server, "18446744073709551615"), {});
    // The unusable cursor is replaced in the result and not handed back to be stored again.
    EXPECT_EQ(result.cursor, "0");
    ASSERT_EQ(searches.size(), 1u);
    // Compares the start only, because the date that follows depends on the day of the run.
    EXPECT_EQ(searches[0].rfind("UID SEARCH SINCE ", 0), 0u) << searches[0];
}

}  // namespace
}  // namespace zivo::mail
