/*
 * Covers account ids, nicknames and disconnecting, against a real database in a temporary folder.
 * The fixture prepares one IMAP and one Apple Mail account; the tests change them through
 * setNickname and disconnect, then read the result back through mailState, as the app would see
 * it.
 */
#include "backend/mail/accounts.h"

#include <gtest/gtest.h>

#include "backend/mail/mail_check.h"
#include "backend/mail/mail_state.h"
#include "backend/mail/store/account_id.h"
#include "backend/mail/store/mail_tables.h"
#include "backend/shell/failures.h"
#include "backend/store/store.h"
#include "testing/backend/temporary_folder.h"

namespace zivo::mail {
namespace {

using nlohmann::json;

// This is 15 January 2027, 08:00 UTC, and so agrees with the day passed to mailState.
constexpr double kNow = 1'800'000'000;

// The part after the colon must have 1 to 200 characters, and the kind must be a known one. Spaces
// and quotes are refused.
TEST(AccountId, Forms) {
    EXPECT_TRUE(isAccountId("apple:mail"));
    EXPECT_TRUE(isAccountId("imap:ann+work@mail.example.org"));
    EXPECT_TRUE(isAccountId("gmail:" + std::string(200, 'a')));
    EXPECT_FALSE(isAccountId("gmail:" + std::string(201, 'a')));
    EXPECT_FALSE(isAccountId("apple:"));
    EXPECT_FALSE(isAccountId("yahoo:ann@x.org"));
    EXPECT_FALSE(isAccountId("imap:ann x@x.org"));
    EXPECT_FALSE(isAccountId("imap:ann'--@x.org"));
}

// Runs of spaces and tabs shrink to one space and the ends are trimmed. An empty nickname is a
// valid result, distinct from the missing value that marks a refusal; 30 characters still pass, 31
// do not.
TEST(Nicknames, KeptFormAndRefusals) {
    EXPECT_EQ(normalNickname("  Big \t  Work "), "Big Work");
    EXPECT_EQ(normalNickname(""), "");
    EXPECT_EQ(normalNickname(std::string(30, 'w')), std::string(30, 'w'));
    for (const std::string& bad :
         {std::string(31, 'w'), std::string("<b>"), std::string("me@work"), std::string("\"Work\"")}) {
        EXPECT_FALSE(normalNickname(bad)) << bad;
    }
}

class MailAccounts : public ::testing::Test {
protected:
    MailAccounts() : store_(folder_ / store::kDatabaseFileName, schema()), db_(store_.connect()) {
        db_.run("INSERT INTO mail_accounts (id, kind, email, config) VALUES (?, 'imap', ?, ?)", "imap:ann@x.org",
                "ann@x.org", R"({"host":"mail.x.org","nickname":"Work"})");
        // Passing a list of Apple Mail items creates the apple:mail account along with its
        // message.
        check(db_, json::array({json{{"id", "1"}, {"sender", "a@b.org"}, {"date", kNow}}}), kNow);
    }
    ~MailAccounts() override { std::filesystem::remove_all(folder_); }

    static store::SchemaRegistry schema() {
        store::SchemaRegistry registry;
        registry.add("mail", createMailTables);
        return registry;
    }

    json accounts() { return mailState(db_, *secrets_, kNow, "2027-01-15")["accounts"]; }

    // An empty answer means the nickname was accepted.
    std::string refusalOf(const json& account, const json& nickname) {
        try {
            setNickname(db_, account, nickname);
        } catch (const shell::Refusal& refusal) {
            return refusal.what();
        }
        return "";
    }

    // Members are initialised in the order declared: the store needs the folder, and the
    // connection needs the store.
    std::filesystem::path folder_ = zivo::testing::makeTemporaryFolder("zivo-mail-accounts");
    std::shared_ptr<SecretStore> secrets_ = memorySecretStore();
    store::Store store_;
    store::Database db_;
};

TEST_F(MailAccounts, NicknamesAreSetClearedAndKeptApart) {
    setNickname(db_, "apple:mail", " Home ");
    EXPECT_EQ(accounts()[0]["nickname"], "Home");
    EXPECT_EQ(accounts()[1]["nickname"], "Work");

    // The clash ignores case, and the sentence quotes the nickname as the other account stores it.
    EXPECT_EQ(refusalOf("apple:mail", "work"), "ann@x.org is already called Work.");
    EXPECT_EQ(refusalOf("apple:mail", "Work@home"), "Use a short nickname, like Work or Personal.");
    EXPECT_EQ(refusalOf("apple:mail", 3), "Use a short nickname, like Work or Personal.");
    // This nickname would clash too, but the unknown account is what gets reported.
    EXPECT_EQ(refusalOf("imap:bob@x.org", "work"), "Unknown account.");
    EXPECT_EQ(refusalOf(nullptr, "Home"), "Unknown account.");
    // None of the refused changes touched the stored nickname.
    EXPECT_EQ(accounts()[0]["nickname"], "Home");

    // Renaming an account to its own nickname is no clash.
    setNickname(db_, "imap:ann@x.org", "WORK");
    EXPECT_EQ(accounts()[1]["nickname"], "WORK");
    // A JSON null clears the nickname, which then reads as empty text.
    setNickname(db_, "apple:mail", nullptr);
    EXPECT_EQ(accounts()[0]["nickname"], "");
}

// Remembers which accounts it was told to forget.
class ForgettingProvider : public MailProvider {
public:
    FetchResult fetch(store::Database&, const AccountRow&, const std::set<std::string>&) override { return {}; }
    void forget(const std::string& accountId) override { forgotten.push_back(accountId); }
    std::vector<std::string> forgotten;
};

TEST_F(MailAccounts, DisconnectRemovesTheAccountItsMailAndItsSecret) {
    auto imap = std::make_shared<ForgettingProvider>();
    // Only IMAP has a provider here, so disconnecting Apple Mail has to work without one.
    const MailProviders providers{{"imap", imap}};
    secrets_->set("imap:ann@x.org", "app password");
    EXPECT_FALSE(disconnect(db_, "apple:mail", *secrets_, providers));
    const json left = accounts();
    ASSERT_EQ(left.size(), 1u);
    EXPECT_EQ(left[0]["id"], "imap:ann@x.org");
    EXPECT_EQ(mailState(db_, *secrets_, kNow, "2027-01-15")["normal_count"], 0);
    // Removing one account must leave the other's secret alone and its provider uncalled.
    EXPECT_EQ(secrets_->get("imap:ann@x.org"), "app password");
    EXPECT_TRUE(imap->forgotten.empty());

    // Malformed text and a value that is not text are both refused by exception, not by the false
    // result.
    EXPECT_THROW(disconnect(db_, "apple mail", *secrets_, providers), shell::Refusal);
    EXPECT_THROW(disconnect(db_, 5, *secrets_, providers), shell::Refusal);

    EXPECT_FALSE(disconnect(db_, "imap:ann@x.org", *secrets_, providers));
    EXPECT_EQ(accounts(), json::array());
    EXPECT_EQ(secrets_->get("imap:ann@x.org"), std::nullopt);
    EXPECT_EQ(imap->forgotten, std::vector<std::string>{"imap:ann@x.org"});

    // The next check with Apple Mail items makes the account again.
    check(db_, json::array(), kNow);
    // The list was empty, so its presence alone recreates the account; no message is needed.
    EXPECT_EQ(accounts().size(), 1u);
}

}  // namespace
}  // namespace zivo::mail
