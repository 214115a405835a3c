/*
 * Exercises checking, storing, showing and re-sorting mail against a real database file in a
 * temporary folder. Each test feeds items through check, either shaped like Apple Mail messages or
 * produced by a scripted provider, and then looks at the CheckResult, at the state JSON or at the
 * tables. The current time is passed in as a plain number, so message ages and time windows come
 * out the same on every run. The first check of an account announces nothing, so tests about
 * announcements run an earlier check before the one they judge.
 */
#include <gtest/gtest.h>

#include "backend/mail/mail_check.h"
#include "backend/mail/mail_state.h"
#include "backend/mail/message/apple_mail.h"
#include "backend/mail/message/mail_error.h"
#include "backend/mail/sorting/sender_verdicts.h"
#include "backend/mail/store/mail_tables.h"
#include "backend/mail/store/settings_store.h"
#include "backend/shell/failures.h"
#include "backend/store/store.h"
#include "testing/backend/temporary_folder.h"

namespace zivo::mail {
namespace {

using nlohmann::json;

constexpr double kDay = 86400;
// This moment is 08:00 UTC on 2027-01-15, the day string that the fixture passes along with it.
// Change both together.
constexpr double kStoreNow = 1'800'000'000;

// The snippet is built from the subject, so "Invoice" gives "Body of Invoice" and a test can tell
// a kept snippet from a blanked one.
json appleItem(const std::string& id, const std::string& sender, const std::string& subject, double received,
               bool read = false) {
    return json{{"id", id},         {"sender", sender}, {"subject", subject},
                {"date", received}, {"read", read},     {"snippet", "Body of " + subject}};
}

// Keeps the order of the list, so comparing against its result checks the sorting as well as the
// membership.
std::vector<std::string> keysOf(const json& described) {
    std::vector<std::string> keys;
    for (const auto& message : described) keys.push_back(message["key"]);
    return keys;
}

class MailStore : public ::testing::Test {
protected:
    MailStore() : store_(folder_ / store::kDatabaseFileName, schema()), db_(store_.connect()) {}
    ~MailStore() override { std::filesystem::remove_all(folder_); }

    static store::SchemaRegistry schema() {
        store::SchemaRegistry registry;
        registry.add("mail", createMailTables);
        return registry;
    }

    // Passing another `now` moves the window of days being shown without touching what is stored.
    json state(double now = kStoreNow) { return mailState(db_, *secrets_, now, "2027-01-15"); }

    // Members are built in the order they are declared: the folder must exist before the store
    // opens a file in it, and the store before it hands out a connection. Keep folder_, store_ and
    // db_ in this order.
    std::filesystem::path folder_ = zivo::testing::makeTemporaryFolder("zivo-mail");
    std::shared_ptr<SecretStore> secrets_ = memorySecretStore();
    store::Store store_;
    store::Database db_;
};

TEST_F(MailStore, FirstCheckOnlyFillsTheStoreAndLaterMailIsAnnouncedOnce) {
    const json first = json::array({appleItem("1", "Boss <boss@work.com>", "Invoice overdue", kStoreNow - 60)});
    CheckResult result = check(db_, first, kStoreNow);
    EXPECT_EQ(result.fetched, 1);
    // The message would count as important, but it was already in the mailbox when the account was
    // first read, so it is stored without being announced.
    EXPECT_TRUE(result.newImportant.empty());
    EXPECT_TRUE(result.problems.empty());

    // The host sends the same item again with a new one: only the new one is taken in.
    json second = first;
    second.push_back(appleItem("2", "Bank <alerts@bank.com>", "Payment failed", kStoreNow - 30));
    // Item 3 arrives already read: it is stored and counted, but not announced.
    second.push_back(appleItem("3", "Ann <ann@home.org>", "Your security code", kStoreNow - 20, true));
    // An item with an empty id and an entry that is not an object are both passed over without a
    // problem being reported or the check failing.
    second.push_back(appleItem("", "Ann <ann@home.org>", "No id", kStoreNow - 20));
    second.push_back("not an object");
    result = check(db_, second, kStoreNow + 10);
    // Five entries went in: "1" is already stored, the last two are unusable, and "2" and "3" are
    // left to count.
    EXPECT_EQ(result.fetched, 2);
    EXPECT_EQ(keysOf(result.newImportant), std::vector<std::string>{"apple:mail|2"});
    EXPECT_EQ(result.newImportant[0]["snippet"], "Body of Payment failed");
    EXPECT_EQ(result.newImportant[0]["source"], "rules");

    // No list at all differs from an empty one: the Apple account is not checked, which is why
    // last_check below still holds the time of the check before, kStoreNow + 10.
    result = check(db_, std::nullopt, kStoreNow + 20);
    EXPECT_EQ(result.fetched, 0);
    EXPECT_TRUE(result.newImportant.empty());

    const json accounts = state()["accounts"];
    ASSERT_EQ(accounts.size(), 1u);
    EXPECT_EQ(accounts[0]["id"], kAppleAccount);
    EXPECT_EQ(accounts[0]["email"], "Desktop mail");
    EXPECT_EQ(accounts[0]["status"], "ok");
    EXPECT_EQ(accounts[0]["last_check"], kStoreNow + 10);
}

// A provider that answers each account as the test scripts it.
class ScriptedProvider : public MailProvider {
public:
    FetchResult fetch(store::Database&, const AccountRow& account, const std::set<std::string>& known) override {
        // Recorded before the script can throw, so a failing account still shows up as asked.
        fetchedWithKnown[account.id] = known;
        // The behaviour comes from the account's stored config, so one provider object can serve
        // accounts that succeed and accounts that fail.
        const std::string how = account.config.value("script", "");
        if (how == "reauth") throw ReauthNeeded("Sign in again: the account refused Zivo.");
        if (how == "down") throw MailError("Could not reach the mail server.");
        MessageRecord message;
        // The id and the cursor both follow from how many ids are known. With none known the
        // message ends in "-1" and the cursor is "40"; with one known they are "-2" and "41". Each
        // check therefore finds exactly one new message.
        message.id = account.id + "-" + std::to_string(known.size() + 1);
        message.fromName = "Bank";
        message.fromEmail = "alerts@bank.com";
        message.subject = "Payment failed";
        message.date = kStoreNow;
        message.unread = true;
        return {{message}, "4" + std::to_string(known.size())};
    }
    void forget(const std::string& accountId) override { forgotten.push_back(accountId); }

    std::map<std::string, std::set<std::string>> fetchedWithKnown;
    std::vector<std::string> forgotten;
};

TEST_F(MailStore, FetchedAccountsFailAloneAndOnlyLaterMailIsAnnounced) {
    const std::tuple<std::string, std::string, std::string> accounts[] = {
        {"imap:ok@home.org", "ok@home.org", "ok"},
        {"imap:down@home.org", "down@home.org", "down"},
        {"imap:gone@home.org", "gone@home.org", "reauth"},
    };
    for (const auto& [id, email, script] : accounts) {
        // The config column holds JSON as text, which reaches the provider parsed as
        // account.config.
        db_.run("INSERT INTO mail_accounts (id, kind, email, config) VALUES (?, 'imap', ?, ?)", id, email,
                json{{"script", script}}.dump());
    }
    auto provider = std::make_shared<ScriptedProvider>();
    const MailProviders providers{{"imap", provider}};

    CheckResult result = check(db_, std::nullopt, kStoreNow, providers);
    // Only the "ok" account delivers. The other two throw, and neither failure keeps the rest from
    // being checked.
    EXPECT_EQ(result.fetched, 1);
    EXPECT_TRUE(result.newImportant.empty());
    // A problem line is the address followed by a sentence. For a refused sign-in it is the short
    // "Sign in again.", while the account row keeps the full error text.
    EXPECT_EQ(result.problems, (std::vector<std::string>{"down@home.org: Could not reach the mail server.",
                                                         "gone@home.org: Sign in again."}));
    // The provider is told to forget only the account that needs a new sign-in; a server that is
    // merely down keeps whatever the provider holds for it.
    EXPECT_EQ(provider->forgotten, std::vector<std::string>{"imap:gone@home.org"});

    auto row = db_.prepare("SELECT id, status, error, cursor, last_check FROM mail_accounts ORDER BY email");
    // Nullable columns are flattened so that a row compares as one tuple: a null error or cursor
    // becomes "", and last_check becomes whether it was set at all.
    std::map<std::string, std::tuple<std::string, std::string, std::string, bool>> seen;
    while (row.step()) {
        seen[row.text("id")] = {row.text("status"), row.isNull("error") ? "" : row.text("error"),
                                row.isNull("cursor") ? "" : row.text("cursor"), !row.isNull("last_check")};
    }
    EXPECT_EQ(seen["imap:ok@home.org"], std::make_tuple("ok", "", "40", true));
    // A failed fetch leaves both the cursor and last_check null, so the account does not look as
    // if it had been checked.
    EXPECT_EQ(seen["imap:down@home.org"], std::make_tuple("error", "Could not reach the mail server.", "", false));
    EXPECT_EQ(seen["imap:gone@home.org"],
              std::make_tuple("reauth", "Sign in again: the account refused Zivo.", "", false));

    // A second check knows the stored id, announces the new message, and
    // skips the account that must sign in again without asking its provider.
    provider->fetchedWithKnown.clear();
    result = check(db_, std::nullopt, kStoreNow + 60, providers);
    EXPECT_EQ(provider->fetchedWithKnown["imap:ok@home.org"], std::set<std::string>{"imap:ok@home.org-1"});
    EXPECT_FALSE(provider->fetchedWithKnown.contains("imap:gone@home.org"));
    // A key is the account id, a bar and the provider's message id. The scripted ids begin with
    // the account id themselves, hence the repetition.
    EXPECT_EQ(keysOf(result.newImportant), std::vector<std::string>{"imap:ok@home.org|imap:ok@home.org-2"});
    // The skipped account is still reported, so the user keeps seeing that it needs a sign-in.
    EXPECT_EQ(result.problems, (std::vector<std::string>{"down@home.org: Could not reach the mail server.",
                                                         "gone@home.org: Sign in again."}));
}

TEST_F(MailStore, OnlyTheFirstSixtyItemsOfACheckAreRead) {
    check(db_, json::array(), kStoreNow);
    json items = json::array();
    for (int i = 0; i < 70; ++i) items.push_back(appleItem(std::to_string(i), "a@b.org", "Hi", kStoreNow));
    // All seventy ids are distinct and new, so the count of sixty comes from the limit and not
    // from duplicates.
    EXPECT_EQ(check(db_, items, kStoreNow).fetched, 60);
}

TEST_F(MailStore, MailLeavesTheStoreFourteenDaysAfterItArrived) {
    check(db_,
          json::array({appleItem("kept", "a@b.org", "Hi", kStoreNow - 13 * kDay),
                       appleItem("gone", "a@b.org", "Hi", kStoreNow - 15 * kDay)}),
          kStoreNow);
    // Seen from thirteen days ago, "kept" has just arrived and "gone" would be two days old, well
    // inside the window shown. A count of 1 therefore proves that "gone" was removed from the
    // store and not just left out of the view.
    EXPECT_EQ(state(kStoreNow - 13 * kDay)["normal_count"], 1);
    EXPECT_EQ(state()["apple_known"], json({"kept"}));

    // Two days on, "kept" is fifteen days old. It is removed even though this check brings no
    // mail, so the clean-up does not depend on a fetch.
    check(db_, std::nullopt, kStoreNow + 2 * kDay);
    EXPECT_EQ(state()["apple_known"], json::array());
}

TEST_F(MailStore, RoomShowsThreeDaysWithPromoSnippetsBlank) {
    check(db_,
          json::array({appleItem("b", "Boss <boss@work.com>", "Meeting tomorrow", kStoreNow - kDay),
                       appleItem("a", "Boss <boss@work.com>", "Invoice", kStoreNow - 2 * kDay),
                       appleItem("old", "Boss <boss@work.com>", "Invoice", kStoreNow - 4 * kDay),
                       appleItem("p", "deals@em.shop.com", "Flash sale", kStoreNow - kDay),
                       appleItem("n", "ann@home.org", "Hello", kStoreNow - kDay)}),
          kStoreNow);
    const json room = state();
    // Newest first: "b" is one day old and "a" two. "old" is important too, but at four days it
    // falls outside the window.
    EXPECT_EQ(keysOf(room["important"]), (std::vector<std::string>{"apple:mail|b", "apple:mail|a"}));
    EXPECT_EQ(room["important"][0]["snippet"], "Body of Meeting tomorrow");
    EXPECT_EQ(room["important"][0]["kind"], "apple");
    EXPECT_EQ(room["important"][0]["from_name"], "Boss");
    // The link wraps the id in angle brackets, percent-encoded as %3c and %3e; the plain id "b"
    // had none of its own.
    EXPECT_EQ(room["important"][0]["link"], "message://%3cb%3e");
    EXPECT_EQ(keysOf(room["hidden"]), std::vector<std::string>{"apple:mail|p"});
    EXPECT_EQ(room["hidden"][0]["snippet"], "");
    // With no display name in the sender, the address takes its place.
    EXPECT_EQ(room["hidden"][0]["from_name"], "deals@em.shop.com");
    EXPECT_EQ(room["hidden_count"], 1);
    EXPECT_EQ(room["normal_count"], 1);
    // The known ids cover everything stored, including "old", which the lists no longer show. The
    // host can thus tell which messages it need not send again.
    EXPECT_EQ(room["apple_known"], json({"a", "b", "n", "old", "p"}));
}

TEST_F(MailStore, VerdictRelabelsTheSendersStoredMailAndGuidesLaterMail) {
    check(db_, json::array(), kStoreNow);
    check(db_,
          json::array({appleItem("1", "Club <club@home.org>", "Flash sale", kStoreNow),
                       appleItem("2", "Club <club@home.org>", "Hello", kStoreNow)}),
          kStoreNow);
    // The verdict is given on message 2 but belongs to its sender's address, so message 1 changes
    // with it.
    teachVerdict(db_, "apple:mail|2", "important", kStoreNow);
    const json important = state()["important"];
    for (const auto& message : important) {
        EXPECT_EQ(message["reason"], "You marked this sender as important");
        EXPECT_EQ(message["source"], "you");
    }
    EXPECT_EQ(state()["important"].size(), 2u);
    // An important verdict also enters the address in the table of known senders.
    auto known = db_.prepare("SELECT email FROM mail_known");
    ASSERT_TRUE(known.step());
    EXPECT_EQ(known.text("email"), "club@home.org");

    // The opposite verdict, given through the other message, replaces the first and moves both
    // messages to the hidden list.
    teachVerdict(db_, "apple:mail|1", "not_important", kStoreNow);
    EXPECT_TRUE(state()["important"].empty());
    EXPECT_EQ(state()["hidden"][0]["source"], "you");

    // New mail from that sender is sorted by the rules from the verdict.
    const CheckResult later =
        check(db_, json::array({appleItem("3", "club@home.org", "Urgent", kStoreNow + 1)}), kStoreNow);
    EXPECT_TRUE(later.newImportant.empty());
    const json hidden = state()["hidden"];
    // Message 3 comes first because it was received a second later. Its source is "rules", not
    // "you": the verdict steered the sorting, but nobody marked this message itself.
    ASSERT_EQ(hidden.size(), 3u);
    EXPECT_EQ(hidden[0]["source"], "rules");
    EXPECT_EQ(hidden[0]["reason"], "You said this sender is not important");
}

TEST_F(MailStore, VerdictRefusals) {
    check(db_, json::array({appleItem("1", "Nameless", "Hi", kStoreNow)}), kStoreNow);
    // The last row names a message that is stored, but its sender "Nameless" has no address to
    // attach a verdict to, so it gets the same refusal as a missing key. A key that is not a
    // string is treated alike.
    const std::tuple<json, json, std::string> cases[] = {
        {"apple:mail|1", "spam", "Choose important or not important."},
        {"apple:mail|1", nullptr, "Choose important or not important."},
        {"apple:mail|9", "important", "That email is no longer here."},
        {7, "important", "That email is no longer here."},
        {"apple:mail|1", "important", "That email is no longer here."},
    };
    for (const auto& [key, verdict, sentence] : cases) {
        try {
            teachVerdict(db_, key, verdict, kStoreNow);
            // Reached only when no refusal was thrown, so a case that is wrongly accepted fails
            // with its inputs shown.
            ADD_FAILURE() << key << " " << verdict;
        } catch (const shell::Refusal& refusal) {
            EXPECT_EQ(refusal.kind(), shell::RefusalKind::unacceptable);
            EXPECT_EQ(std::string(refusal.what()), sentence);
        }
    }
}

TEST_F(MailStore, RefusedSettingsWriteNothing) {
    // notify alone would be accepted, but it shares the request with a value that is refused. That
    // it still reads true afterwards shows the request is taken whole or not at all.
    EXPECT_THROW(saveSettings(db_, json{{"notify", false}, {"poll_minutes", 9}}, *secrets_), shell::Refusal);
    EXPECT_EQ(readSettings(db_)["notify"], true);

    // Spaces around the client ID are trimmed before it is stored, and having one turns the Google
    // client to "custom".
    const json saved = saveSettings(db_, json{{"notify", false}, {"google_client_id", " id.apps "}}, *secrets_);
    EXPECT_EQ(saved["notify"], false);
    EXPECT_EQ(state()["google"]["client"], "custom");
    EXPECT_EQ(state()["settings"]["google_client_id"], "id.apps");
}

}  // namespace
}  // namespace zivo::mail
