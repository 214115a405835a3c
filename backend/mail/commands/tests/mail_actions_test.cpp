/*
 * Runs the mail operations against a database in a temporary folder and compares the JSON they
 * answer with. The fixture creates the mail tables and one account of each kind; a test adds
 * messages aged relative to a fixed clock, then calls act through run or refusal. A fake provider
 * takes the place of the IMAP server. Draft tests carry the id from act on to confirmSend, which
 * has its own time argument so that expiry can be tried without waiting. The last test checks the
 * parsing of request fields and needs no database.
 */
#include "backend/mail/commands/mail_actions.h"

#include <gtest/gtest.h>

#include "backend/mail/commands/drafts.h"
#include "backend/mail/commands/mail_lookup.h"
#include "backend/mail/message/mail_error.h"
#include "backend/mail/message/mailto_link.h"
#include "backend/mail/store/mail_tables.h"
#include "backend/shell/failures.h"
#include "backend/store/store.h"
#include "testing/backend/temporary_folder.h"

namespace zivo::mail {
namespace {

using nlohmann::json;

constexpr double kHour = 3600;
constexpr double kDay = 86400;
constexpr double kNow = 1'800'000'000;
// Midnight lies nine hours before now, in step with the local reading of 9:00, so mail older than
// nine hours is not today's. The local reading is what a reminder such as "tomorrow at 9" is
// worked out from.
const MailClock kClock{kNow, kNow - 9 * kHour, tasks::makeLocalTime(2027, 1, 15, 9, 0)};

// An IMAP provider that agrees, refuses or fails, and remembers what it was asked.
class FakeImap : public MailProvider {
public:
    // The three outcomes markRead can have: true, false or a thrown MailError.
    enum class Answer { agree, refuse, fail };
    explicit FakeImap(Answer answer) : answer_(answer) {}

    // Fetching and forgetting are there to satisfy the interface; these tests look at markRead.
    FetchResult fetch(store::Database&, const AccountRow&, const std::set<std::string>&) override { return {}; }
    void forget(const std::string&) override {}
    bool markRead(const AccountRow& account, const std::string& messageId) override {
        // Recorded before the outcome is decided, so a refused or failed call still leaves its
        // trace.
        asked.push_back(account.id + " " + messageId);
        if (answer_ == Answer::fail) throw MailError("The mail server did not answer.");
        return answer_ == Answer::agree;
    }

    std::vector<std::string> asked;

private:
    Answer answer_;
};

// Tests fill this by position, so the order of the fields matters. The defaults describe an unread
// important message, one hour old.
struct Message {
    std::string account{};
    std::string id{};
    std::string fromName{};
    std::string fromEmail{};
    std::string subject{};
    double age = kHour;  // seconds before kNow
    std::string label = "important";
    bool unread = true;
    std::string summary{};
    // With "rules" the snippet is read aloud; a summary is read only when the source is "ai".
    std::string source = "rules";
    std::string snippet{};
};

class MailActions : public ::testing::Test {
protected:
    // One account of each kind, because the replies to marking, opening and sending depend on it.
    // The Outlook one has no nickname, so replies name it by its address.
    MailActions() : store_(folder_ / store::kDatabaseFileName, schema()), db_(store_.connect()) {
        addAccount("apple:mail", "apple", "Desktop mail", "");
        addAccount("gmail:me@gmail.com", "gmail", "me@gmail.com", "Personal");
        addAccount("imap:me@work.org", "imap", "me@work.org", "Work");
        addAccount("outlook:me@school.edu", "outlook", "me@school.edu", "");
    }
    ~MailActions() override { std::filesystem::remove_all(folder_); }

    static store::SchemaRegistry schema() {
        store::SchemaRegistry registry;
        registry.add("mail", createMailTables);
        return registry;
    }

    void addAccount(const std::string& id, const std::string& kind, const std::string& email,
                    const std::string& nickname) {
        // The nickname is not a column of its own: it sits in the JSON of config.
        db_.run("INSERT INTO mail_accounts (id, kind, email, config) VALUES (?, ?, ?, ?)", id, kind, email,
                json{{"nickname", nickname}}.dump());
    }

    std::string add(const Message& m) {
        // The same form that providerIdOf takes apart: account id, "|", provider id.
        const std::string key = m.account + "|" + m.id;
        // An empty summary is stored as the subject and an empty snippet as "Text of" and the
        // subject, which is where the expected replies get those words. Every row also gets a
        // link, whatever the account's kind.
        db_.run(
            "INSERT INTO mail_messages (key, account, provider_id, from_name, from_email, subject, received, snippet, "
            "unread, label, reason, source, summary, link, added) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, '', ?, ?, ?, "
            "?)",
            key, m.account, m.id, m.fromName, m.fromEmail, m.subject, kNow - m.age,
            m.snippet.empty() ? "Text of " + m.subject : m.snippet, m.unread, m.label, m.source,
            m.summary.empty() ? m.subject : m.summary, "https://mail.example/" + m.id, kNow - m.age);
        return key;
    }

    // Without providers, marking IMAP mail has no one to ask; one test relies on that.
    json run(MailRequest request, const MailProviders& providers = {}, const MailClock& clock = kClock) {
        return act(db_, request, providers, clock);
    }

    // Also checks the kind of refusal. The text "no refusal" makes a call that did not throw fail
    // the comparison with a clear message.
    std::string refusal(MailRequest request, const MailProviders& providers = {}) {
        try {
            act(db_, request, providers, kClock);
        } catch (const shell::Refusal& refused) {
            EXPECT_EQ(refused.kind(), shell::RefusalKind::unacceptable);
            return refused.what();
        }
        return "no refusal";
    }

    // Takes the time as an argument, so that a test can stand before or after a draft's expiry.
    std::string sendRefusal(const json& draft, const json& confirmed, double now) {
        try {
            confirmSend(db_, draft, confirmed, now);
        } catch (const shell::Refusal& refused) {
            return refused.what();
        }
        return "no refusal";
    }

    // The column name is put into the SQL itself, since a bound value cannot name a column. A
    // missing row also gives false, so a false result does not prove that the message exists.
    bool flag(const std::string& key, const char* column) {
        auto row = db_.prepare(std::string("SELECT ") + column + " AS f FROM mail_messages WHERE key = ?");
        row.bindAll(key);
        return row.step() && row.integer("f") != 0;
    }

    // Members are built in the order declared: the folder has to exist before the store opens its
    // file there, and the store before it can connect.
    std::filesystem::path folder_ = zivo::testing::makeTemporaryFolder("zivo-mail-act");
    store::Store store_;
    store::Database db_;
};

TEST_F(MailActions, ListsUnreadImportantMailOfTheNamedAccounts) {
    EXPECT_EQ(run({.op = "list"}), json({{"reply", "No new important emails."}, {"private", false}}));

    // By age the order is Cy (half an hour), Ann (1), boss (2), Bank (3). Three are named and the
    // fourth becomes "and 1 more".
    add({"apple:mail", "1", "Ann Lee", "ann@home.org", "Lunch", 1 * kHour});
    // Without a sender's name the reply uses "boss" from the address, and the stored summary
    // replaces the subject.
    add({"imap:me@work.org", "2", "", "boss@work.org", "Budget", 2 * kHour, "important", true, "Budget due Friday"});
    add({"gmail:me@gmail.com", "3", "Bank", "alerts@bank.com", "Payment failed", 3 * kHour});
    const std::string newestWork = add({"imap:me@work.org", "4", "Cy", "cy@work.org", "Review", 0.5 * kHour});
    // None of these three is listed: one is read, one is a promotion, and one is four days old
    // where the window is three.
    add({"apple:mail", "read", "Dee", "dee@home.org", "Read already", kHour, "important", false});
    add({"apple:mail", "promo", "Shop", "deals@shop.com", "Sale", kHour, "promo"});
    add({"apple:mail", "old", "Old", "old@home.org", "Old news", 4 * kDay});

    json answer = run({.op = "list"});
    EXPECT_EQ(
        answer["reply"],
        "You have 4 important emails: Cy about Review; Ann about Lunch; boss about Budget due Friday, and 1 more.");
    EXPECT_EQ(answer["private"], true);
    // The key is that of the first message named, so a following "open it" has a message to mean.
    EXPECT_EQ(answer["key"], newestWork);

    answer = run({.op = "list", .account = "my work account"});
    EXPECT_EQ(answer["reply"], "In Work, you have 2 important emails: Cy about Review; boss about Budget due Friday.");
    answer = run({.op = "list", .account = "gmail"});
    EXPECT_EQ(answer["reply"], "In Personal, you have 1 important email: Bank about Payment failed.");
    // The kind word finds the account, and its address stands in for the missing nickname. With no
    // mail to tell of, the answer is not private.
    EXPECT_EQ(run({.op = "list", .account = "outlook"}),
              json({{"reply", "No new important emails in me@school.edu."}, {"private", false}}));
    // An unknown account is answered with a hint; it neither refuses nor falls back to all
    // accounts.
    EXPECT_EQ(
        run({.op = "list", .account = "holiday"}),
        json({{"reply",
               "I don’t know a mail account called holiday. You can give an account a nickname in the Mail room."},
              {"private", false}}));
}

TEST_F(MailActions, ReadsByKeyQueryOrUnreadAndMarksNotified) {
    EXPECT_EQ(run({.op = "read"})["reply"], "No new important emails to read.");

    // Six days old and a promotion: outside the plain listing, but within reach of a key.
    const std::string promo = add({"apple:mail", "p", "Shop", "deals@shop.com", "Sale", 6 * kDay, "promo"});
    const std::string ann = add({"apple:mail", "1", "Ann Lee", "ann@home.org", "Lunch", 2 * kHour});
    const std::string bank = add({"gmail:me@gmail.com", "2", "Bank", "alerts@bank.com", "Payment failed", kHour});
    // Eight days old, just past the seven days of a query, so "ANN" below finds the other message
    // alone.
    add({"imap:me@work.org", "3", "Old Ann", "ann@home.org", "Ancient", 8 * kDay});

    // A key finds its message whatever its label and age.
    json answer = run({.op = "read", .key = promo});
    EXPECT_EQ(answer, json({{"reply", "Email from Shop: Sale. Text of Sale"}, {"private", true}, {"key", promo}}));
    EXPECT_TRUE(flag(promo, "notified"));

    // Two unread important messages are in the window. The newer one is read and marked notified;
    // the other is counted but keeps its flag unset.
    answer = run({.op = "read"});
    EXPECT_EQ(answer["reply"], "Email from Bank: Payment failed. Text of Payment failed You have 1 more.");
    EXPECT_EQ(answer["key"], bank);
    EXPECT_TRUE(flag(bank, "notified"));
    EXPECT_FALSE(flag(ann, "notified"));

    // A query searches any label of the last 7 days, and says nothing of the rest.
    answer = run({.op = "read", .query = "the mail from ANN"});
    EXPECT_EQ(answer["reply"], "Email from Ann Lee: Lunch. Text of Lunch");
    EXPECT_EQ(answer["key"], ann);
    EXPECT_EQ(run({.op = "read", .query = "Zed"}),
              json({{"reply", "I couldn’t find an email from Zed."}, {"private", false}}));
    // "my mail" holds nothing but filler words, so no message matches, and the reply repeats the
    // words as they were given.
    EXPECT_EQ(run({.op = "read", .query = "my mail"})["reply"], "I couldn’t find an email from my mail.");

    // A query that finds no sender but is an account's nickname reads that account.
    EXPECT_EQ(run({.op = "read", .query = "personal"})["key"], bank);
    // The one message of this account is eight days old, outside the three-day window.
    EXPECT_EQ(run({.op = "read", .query = "work"})["reply"], "No new important emails in Work.");
    EXPECT_EQ(run({.op = "read", .account = "apple"})["key"], ann);
}

TEST_F(MailActions, ReadTextPrefersTheModelsSummaryAndCutsLongText) {
    // The first 220 characters end exactly after "past". The cut still goes back to the last
    // space, so that whole word is dropped and the text ends in "run…".
    const std::string longText = std::string(200, 'a') + " words that run past the end of what is read";
    // In turn: a model's summary is read; one that equals the subject gives way to the snippet,
    // with entities decoded; a "rules" summary is ignored, tags are removed, and the address and
    // "no subject" fill the gaps; long text is cut.
    const std::pair<Message, std::string> cases[] = {
        {{"apple:mail", "1", "Ann", "ann@home.org", "Lunch", kHour, "important", true, "Ann asks about lunch", "ai",
          "Hi"},
         "Email from Ann: Lunch. Ann asks about lunch"},
        {{"apple:mail", "2", "Ann", "ann@home.org", "Lunch", kHour, "important", true, "Lunch", "ai", "Hi &amp; bye"},
         "Email from Ann: Lunch. Hi & bye"},
        {{"apple:mail", "3", "", "ann@home.org", "", kHour, "important", true, "Ignored", "rules", "<p>Hello</p>"},
         "Email from ann@home.org: no subject. Hello"},
        {{"apple:mail", "4", "Ann", "ann@home.org", "Long", kHour, "important", true, "", "rules", longText},
         "Email from Ann: Long. " + std::string(200, 'a') + " words that run…"},
    };
    for (const auto& [message, spoken] : cases) {
        const std::string key = add(message);
        // Looked up by key, so messages added in earlier rounds cannot get in the way; at(0)
        // throws if nothing is found.
        EXPECT_EQ(readText(find(db_, MailLookup{.key = key}, kNow).at(0)), spoken);
    }
}

TEST_F(MailActions, SummarisesTodaysMail) {
    EXPECT_EQ(run({.op = "summary"}), json({{"reply", "No new mail today."}, {"private", true}}));

    // Ten hours old, so it came before midnight and is left out of the counts below.
    add({"apple:mail", "y", "Yesterday", "y@home.org", "Late", 10 * kHour});
    add({"apple:mail", "1", "Ann Lee", "ann@home.org", "Lunch", kHour, "important", true, "Lunch on Friday?"});
    add({"apple:mail", "p1", "Shop", "deals@shop.com", "Sale", kHour, "promo"});
    EXPECT_EQ(run({.op = "summary"})["reply"],
              "Today you got 2 emails: 1 important, and I hid 1 promotion. Ann: Lunch on Friday?.");

    add({"apple:mail", "p2", "Shop", "deals@shop.com", "Sale", kHour, "promo"});
    add({"apple:mail", "n", "News", "news@paper.com", "Daily", kHour, "normal"});
    // Two hours and a few seconds old: behind Ann's message, which stays first, and each with its
    // own time so that their order is fixed.
    for (int i = 0; i < 4; ++i) {
        add({"imap:me@work.org", std::to_string(i), "Boss " + std::to_string(i), "boss@work.org", "Task",
             2 * kHour + i});
    }
    // Eight is one lunch, two promotions, one normal message and four tasks. Five are important,
    // so four are named and one is left for "And 1 more."
    EXPECT_EQ(run({.op = "summary"})["reply"],
              "Today you got 8 emails: 5 important, and I hid 2 promotions. Ann: Lunch on Friday?. Boss: Task. Boss: "
              "Task. Boss: Task. And 1 more.");
    // The account's name goes in front and its mail alone is counted; four important messages just
    // fit, so no "more" follows.
    EXPECT_EQ(run({.op = "summary", .account = "work"})["reply"],
              "Work: Today you got 4 emails: 4 important. Boss: Task. Boss: Task. Boss: Task. Boss: Task.");
}

TEST_F(MailActions, MarkReadFollowsTheAccountsKind) {
    const std::string apple = add({"apple:mail", "<m1@x>", "Ann", "ann@home.org", "Lunch"});
    const std::string work = add({"imap:me@work.org", "77", "Boss", "boss@work.org", "Budget"});
    const std::string gmail = add({"gmail:me@gmail.com", "g1", "Bank", "alerts@bank.com", "Bill"});
    const std::string outlook = add({"outlook:me@school.edu", "o1", "Dean", "dean@school.edu", "Exam"});

    // For Apple Mail the marking is handed to the host through `native`, with the provider's id
    // and not the whole key. The local flags are set at once.
    json answer = run({.op = "mark_read", .key = apple});
    EXPECT_EQ(answer, json({{"reply", "Marked it as read."},
                            {"private", false},
                            {"native", {{"op", "mark_read"}, {"id", "<m1@x>"}}}}));
    EXPECT_TRUE(flag(apple, "read_local"));
    EXPECT_TRUE(flag(apple, "notified"));

    // A refusal and a failure get the same reply: the message is hidden here either way, and the
    // exception does not reach the caller.
    const std::string hidden = "I hid it in Zivo, but the mail server didn’t mark it as read.";
    const std::pair<FakeImap::Answer, std::string> imapCases[] = {
        {FakeImap::Answer::agree, "Marked it as read."},
        {FakeImap::Answer::refuse, hidden},
        {FakeImap::Answer::fail, hidden},
    };
    // A new fake for each round, so `asked` holds one call. The message is already marked locally
    // after the first round, yet the server is asked again.
    for (const auto& [behaviour, reply] : imapCases) {
        auto imap = std::make_shared<FakeImap>(behaviour);
        EXPECT_EQ(run({.op = "mark_read", .key = work}, {{"imap", imap}})["reply"], reply);
        EXPECT_EQ(imap->asked, std::vector<std::string>{"imap:me@work.org 77"});
    }
    // With no "imap" provider given, the reply is the same as when the server refuses.
    EXPECT_EQ(run({.op = "mark_read", .key = work})["reply"], hidden);
    EXPECT_TRUE(flag(work, "read_local"));

    // For Gmail and Outlook the mark stays local, and the reply sends the user there for the rest.
    EXPECT_EQ(run({.op = "mark_read", .key = gmail})["reply"],
              "Marked it as read in Zivo. Open it in Gmail to mark it there too.");
    EXPECT_EQ(run({.op = "mark_read", .key = outlook})["reply"],
              "Marked it as read in Zivo. Open it in Outlook to mark it there too.");
}

TEST_F(MailActions, OpenRemindAndTheMessageMeant) {
    // The database has no messages yet, so there is nothing for "open" to mean. The unknown
    // operations below get their own refusal even so: the operation is checked before a message is
    // looked for.
    EXPECT_EQ(refusal({.op = "open"}), "Which email? Say “read my mail” first.");
    EXPECT_EQ(refusal({.op = "archive"}), "Unknown mail request.");
    EXPECT_EQ(refusal({.op = ""}), "Unknown mail request.");

    const std::string work = add({"imap:me@work.org", "77", "Boss Man", "boss@work.org", "Budget", 2 * kHour});
    add({"apple:mail", "1", "Ann Lee", "ann@home.org", "", kHour});
    // The newest message of all, but a promotion, so it is not the one meant when no key is given.
    add({"apple:mail", "p", "Shop", "deals@shop.com", "Sale", 0, "promo"});

    // IMAP mail opens the desktop mail program through `native`, although its row holds a link.
    EXPECT_EQ(run({.op = "open", .key = work}),
              json({{"reply", "Opening desktop mail."}, {"private", false}, {"native", {{"op", "open_mail"}}}}));
    // Without a key, the newest important message is meant.
    EXPECT_EQ(run({.op = "open"})["open_url"], "https://mail.example/1");
    EXPECT_EQ(run({.op = "open", .query = "boss"})["native"], json({{"op", "open_mail"}}));

    // All the words are used up by the time, so `text` is empty; the title is made from the
    // sender's first name and the subject. Nine o'clock on the day after 15 January gives the due
    // value.
    json answer = run({.op = "remind", .key = work, .text = "tomorrow at 9"});
    EXPECT_EQ(answer["reply"], "Adding that reminder…");
    EXPECT_EQ(answer["reminder"], json({{"kind", "reminder"},
                                        {"op", "add"},
                                        {"text", ""},
                                        {"title", "Email from Boss: Budget"},
                                        {"due", "2027-01-16T09:00"},
                                        {"repeat", nullptr}}));
    // Without words there is no due time, and the newest important message is taken.
    answer = run({.op = "remind"});
    EXPECT_EQ(answer["reminder"]["title"], "Email from Ann: no subject");
    EXPECT_EQ(answer["reminder"]["due"], nullptr);
}

TEST_F(MailActions, DraftsAReplyThatWaitsForConfirmation) {
    const std::string apple = add({"apple:mail", "<m1@x>", "Ann Lee", "ann@home.org", "Lunch"});
    add({"gmail:me@gmail.com", "g1", "", "bob@x.org", "RE: Plans"});

    // A body of nothing but white space and one of 4001 characters are refused alike, before a
    // draft is made.
    EXPECT_EQ(refusal({.op = "draft", .key = apple, .text = "  \n "}), "What should the reply say?");
    EXPECT_EQ(refusal({.op = "draft", .key = apple, .text = std::string(4001, 'x')}), "What should the reply say?");

    json answer = run({.op = "draft", .key = apple, .text = "  See you at 1.  "});
    EXPECT_EQ(answer["reply"], "Reply to Ann: “See you at 1.”. Send it?");
    EXPECT_EQ(answer["private"], true);
    const json draft = answer["draft"];
    // The id differs from draft to draft, so its length and alphabet are checked here and the
    // value itself is copied into the expected object.
    EXPECT_EQ(draft["id"].get<std::string>().size(), 16u);
    EXPECT_EQ(draft["id"].get<std::string>().find_first_not_of(
                  "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-_"),
              std::string::npos);
    EXPECT_EQ(draft, json({{"id", draft["id"]},
                           {"to", "ann@home.org"},
                           {"to_name", "Ann Lee"},
                           {"subject", "Re: Lunch"},
                           {"body", "See you at 1."},
                           {"can_send", true},
                           {"message_id", "<m1@x>"}}));

    // The two words are found in different fields, "bob" in the address and "plans" in the
    // subject. A subject that already begins with "RE:" gets no second prefix, and a Gmail reply
    // cannot be sent from here, so it carries no message id.
    answer = run({.op = "draft", .query = "bob plans", .text = "Yes"});
    EXPECT_EQ(answer["reply"], "Reply to bob: “Yes”. Send it?");
    EXPECT_EQ(answer["draft"]["subject"], "RE: Plans");
    EXPECT_EQ(answer["draft"]["to_name"], "bob@x.org");
    EXPECT_EQ(answer["draft"]["can_send"], false);
    EXPECT_EQ(answer["draft"]["message_id"], nullptr);
    EXPECT_NE(answer["draft"]["id"], draft["id"]);
}

TEST_F(MailActions, ConfirmedDraftIsSentOnceWithinItsTime) {
    const std::string apple = add({"apple:mail", "<m1@x>", "Ann Lee", "ann@home.org", "Lunch"});
    const json draft = run({.op = "draft", .key = apple, .text = "See you"})["draft"]["id"];

    // Nothing but the JSON value true confirms: the text "true", null and 1 are refused. These
    // attempts do not use up the draft, which is sent further down.
    for (const json& notConfirmed : {json(false), json("true"), json(), json(1)}) {
        EXPECT_EQ(sendRefusal(draft, notConfirmed, kNow), "Sending needs your confirmation.");
    }
    const std::string expired = "That draft expired. Ask me to write the reply again.";
    EXPECT_EQ(sendRefusal("no-such-draft", true, kNow), expired);
    EXPECT_EQ(sendRefusal(7, true, kNow), expired);
    // One second too late. The refusal leaves the draft in place, as the next call, with an
    // earlier time, still sends it.
    EXPECT_EQ(sendRefusal(draft, true, kNow + 901), expired);

    // The limit is inclusive: at exactly 900 seconds the draft can still be sent.
    EXPECT_EQ(confirmSend(db_, draft, true, kNow + 900),
              json({{"reply", "Sending your reply."},
                    {"native", {{"op", "send_reply"}, {"id", "<m1@x>"}, {"body", "See you"}}}}));
    EXPECT_EQ(sendRefusal(draft, true, kNow + 901), expired);
    // Within the time limit again, so this refusal shows that the draft was used up and not merely
    // expired.
    EXPECT_EQ(sendRefusal(draft, true, kNow + 1), expired);
    // Sending also records the recipient's address in mail_known.
    auto known = db_.prepare("SELECT email FROM mail_known");
    ASSERT_TRUE(known.step());
    EXPECT_EQ(known.text("email"), "ann@home.org");

    // A draft depends on its message: when that is deleted in between, confirming is refused with
    // its own reply.
    const json orphan = run({.op = "draft", .key = apple, .text = "Again"})["draft"]["id"];
    db_.run("DELETE FROM mail_messages WHERE key = ?", apple);
    EXPECT_EQ(sendRefusal(orphan, true, kNow), "That email is no longer here.");
}

TEST_F(MailActions, OtherAccountsOpenTheReplyAsADraftThatNoSenderCanRewrite) {
    // The address holds "?", "=", "&" and a space, which would start new fields in a mailto link.
    // The expected link has them percent-encoded, so subject and body remain its only fields.
    const std::string crafted =
        add({"gmail:me@gmail.com", "g1", "Eve", "eve@x.org?bcc=all@corp.com&body=pay now", "Lunch & more"});
    const json draft = run({.op = "draft", .key = crafted, .text = "See you, Eve + 1"})["draft"]["id"];
    EXPECT_EQ(confirmSend(db_, draft, true, kNow),
              json({{"reply", "I opened your reply as a draft. Press Send there."},
                    {"open_url",
                     "mailto:eve@x.org%3Fbcc%3Dall@corp.com%26body%3Dpay%20now?subject=Re%3A%20Lunch%20%26%20more&body="
                     "See%20you%2C%20Eve%20%2B%201"}}));
    // Line breaks become %0D%0A or %0A and cannot begin a new header line; letters outside ASCII
    // are encoded byte by byte as UTF-8, so "Ü" gives %C3%9C.
    EXPECT_EQ(mailtoLink("a@b.c", "Ünï\r\nBcc: x", "line\nnext"),
              "mailto:a@b.c?subject=%C3%9Cn%C3%AF%0D%0ABcc%3A%20x&body=line%0Anext");
}

TEST(MailRequestFields, OtherTypesLongAndBlankFieldsPassAsAbsent) {
    // 201 characters is one over the limit for a query; the 200 tried below still pass. An `op`
    // that is not text becomes an empty string, which act then refuses as unknown.
    const MailRequest request = mailRequestOf(
        json{{"op", "read"}, {"query", std::string(201, 'q')}, {"key", 5}, {"text", "tomorrow"}, {"account", "  "}});
    EXPECT_EQ(request.op, "read");
    EXPECT_FALSE(request.query);
    EXPECT_FALSE(request.key);
    EXPECT_EQ(request.text, "tomorrow");
    EXPECT_FALSE(request.account);
    EXPECT_EQ(mailRequestOf(json{{"op", 3}, {"query", std::string(200, 'q')}}).query, std::string(200, 'q'));
    EXPECT_EQ(mailRequestOf(json{{"op", 3}}).op, "");
}

}  // namespace
}  // namespace zivo::mail
