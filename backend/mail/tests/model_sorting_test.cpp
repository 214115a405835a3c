/*
 * Checks when and how messages that the rules are unsure of go to a language model, during a mail
 * check and in the preview. The fixture wires a ModelSorter to a fake model that plays scripted
 * answers and keeps every request, and to flags standing for a missing key and for the user's AI
 * switch. Each test then compares three traces: the requests made, the count of messages used up
 * that day, and the labels that were stored or returned. Messages the model does not sort keep the
 * label the rules gave them.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <deque>

#include "backend/mail/mail_check.h"
#include "backend/mail/message/apple_mail.h"
#include "backend/mail/sorting/model_sorter.h"
#include "backend/mail/sorting/preview.h"
#include "backend/mail/store/ai_count.h"
#include "backend/mail/store/mail_tables.h"
#include "backend/mail/store/settings_store.h"
#include "backend/shell/failures.h"
#include "backend/store/store.h"
#include "testing/backend/temporary_folder.h"

namespace zivo::mail {
namespace {

using nlohmann::json;

constexpr double kSortingNow = 1'800'000'000;
constexpr const char* kToday = "2027-01-15";

// Answers from a script (an output text, or a failure) and keeps every request.
class FakeSortModel : public SortModel {
public:
    // An empty optional stands for a call that fails. Running out of entries fails as well, so an
    // unexpected extra call does not go through unnoticed.
    std::deque<std::optional<std::string>> script;
    std::vector<json> requests;

    ModelAnswer respond(const json& requestBody) override {
        // Kept before anything can throw, so failed calls are counted among the requests too.
        requests.push_back(requestBody);
        if (script.empty()) throw std::runtime_error("no answer scripted");
        std::optional<std::string> next = script.front();
        script.pop_front();
        if (!next) throw std::runtime_error("service down");
        return {*next, {{"input_tokens", 100}, {"output_tokens", 20}}};
    }

    // How many messages request `i` sent.
    std::size_t sentIn(std::size_t i) const {
        const std::string input = requests.at(i)["input"];
        // Each message takes one line ending in a newline in the input, so ten newlines mean ten
        // messages. An index past the last request throws.
        return static_cast<std::size_t>(std::count(input.begin(), input.end(), '\n'));
    }
};

// Every message of the batch as `label`, with the model's own words.
std::string labelAll(std::size_t count, const std::string& label) {
    json items = json::array();
    // The numbering starts again at 0 for every answer: n is a message's place within its own
    // batch, not within the whole check.
    for (std::size_t n = 0; n < count; ++n) {
        items.push_back(
            {{"n", n}, {"label", label}, {"reason", "model says"}, {"summary", "short"}, {"reminder", "by Friday"}});
    }
    return json{{"items", items}}.dump();
}

json appleItem(const std::string& id, const std::string& sender, const std::string& subject) {
    return json{
        {"id", id}, {"sender", sender}, {"subject", subject}, {"date", kSortingNow - 60}, {"snippet", "Hi there"}};
}

// `count` items the rules are unsure of: nothing about them counts either way.
json unsureItems(int count, int firstId = 0) {
    json items = json::array();
    // Ids and senders both carry the number, so unsureItems(3, 30) gives m30, m31 and m32, and
    // none of them repeats a message stored from an earlier call.
    for (int i = firstId; i < firstId + count; ++i) {
        items.push_back(appleItem("m" + std::to_string(i), "Pat <pat" + std::to_string(i) + "@x.org>", "Hello"));
    }
    return items;
}

class ModelSorting : public ::testing::Test {
protected:
    // The three functions given to the sorter are the one that supplies the model, where null
    // means no key is set, the one that reads the AI switch, and the one that receives the token
    // usage of an answered call.
    ModelSorting()
        : store_(folder_ / store::kDatabaseFileName, schema()),
          db_(store_.connect()),
          model_(std::make_shared<FakeSortModel>()),
          sorter_([this] { return made_ ? model_ : nullptr; }, [this] { return switchOn_; },
                  [this](store::Database&, const std::string& model, const json& usage) {
                      usage_.push_back({model, usage});
                  }) {
        // An Apple Mail account that was fetched before, so new mail counts as new.
        check(db_, json::array(), kSortingNow - 600);
    }
    ~ModelSorting() override { std::filesystem::remove_all(folder_); }

    static store::SchemaRegistry schema() {
        store::SchemaRegistry registry;
        registry.add("mail", createMailTables);
        return registry;
    }

    // No other providers are passed, so the given Apple items are the only mail. The day for the
    // AI count is handed over separately from the time.
    CheckResult checkWith(const json& items) { return check(db_, items, kSortingNow, {}, &sorter_, kToday); }

    // Returns JSON null when nothing is stored under the id, and turns a reminder that is NULL in
    // the table into JSON null, so whole rows can be compared at once.
    json row(const std::string& id) {
        auto row = db_.prepare("SELECT label, reason, source, summary, reminder FROM mail_messages WHERE key = ?");
        row.bindAll(std::string(kAppleAccount) + "|" + id);
        if (!row.step()) return nullptr;
        return {{"label", row.text("label")},
                {"reason", row.text("reason")},
                {"source", row.text("source")},
                {"summary", row.text("summary")},
                {"reminder", row.isNull("reminder") ? json() : json(row.text("reminder"))}};
    }

    std::filesystem::path folder_ = zivo::testing::makeTemporaryFolder("zivo-mail-ai");
    store::Store store_;
    store::Database db_;
    std::shared_ptr<SecretStore> secrets_ = memorySecretStore();
    std::shared_ptr<FakeSortModel> model_;
    bool made_ = true;
    bool switchOn_ = true;
    std::vector<std::pair<std::string, json>> usage_;
    // Declared last because its functions capture `this` and use model_, made_, switchOn_ and
    // usage_, which must be set up before it and outlive it.
    ModelSorter sorter_;
};

TEST_F(ModelSorting, UnsureMailIsSortedByTheModelInBatchesUpToTheCap) {
    saveSettings(db_, json{{"ai_daily_cap", 20}}, *secrets_);
    // With 5 of 20 already used, 15 messages are left for the day. The 30 unsure messages
    // therefore give one batch of ten and one of five, and the other fifteen stay with the rules.
    addAiUse(db_, kToday, 5);
    model_->script = {labelAll(10, "important"), labelAll(5, "promo")};

    checkWith(unsureItems(30));

    ASSERT_EQ(model_->requests.size(), 2u);
    EXPECT_EQ(model_->sentIn(0), 10u);
    EXPECT_EQ(model_->sentIn(1), 5u);
    // The cap counts messages and not calls: 5 + 10 + 5 = 20.
    EXPECT_EQ(aiUsedOn(db_, kToday), 20);
    ASSERT_EQ(usage_.size(), 2u);
    EXPECT_EQ(usage_[0].first, "gpt-5-nano");
    EXPECT_EQ(usage_[0].second["input_tokens"], 100);

    EXPECT_EQ(row("m0"), (json{{"label", "important"},
                               {"reason", "model says"},
                               {"source", "ai"},
                               {"summary", "short"},
                               {"reminder", "by Friday"}}));
    // The second batch holds m10 to m14, so m14 is the last message the model sees and m15 the
    // first it does not.
    EXPECT_EQ(row("m14")["label"], "promo");
    // Under the rules the summary is the subject and there is no reminder; with the model both
    // come from its answer.
    EXPECT_EQ(row("m15"), (json{{"label", "normal"},
                                {"reason", "Nothing special about it"},
                                {"source", "rules"},
                                {"summary", "Hello"},
                                {"reminder", nullptr}}));

    // The cap is spent: later mail keeps its rule label.
    checkWith(unsureItems(3, 30));
    EXPECT_EQ(model_->requests.size(), 2u);
    EXPECT_EQ(row("m30")["source"], "rules");
}

TEST_F(ModelSorting, NothingLeavesWhenTheUserDoesNotAllowIt) {
    struct Case {
        const char* name;
        json settings;
        bool switchOn;
        bool keySet;
    };
    // Each row closes a single gate and leaves the others open. The sorter keeps a client once it
    // has one, so the "no key" row can hold only because none of the rows before it caused a
    // client to be made.
    const Case cases[] = {
        {"cap 0", {{"ai_daily_cap", 0}}, true, true},
        {"use_ai off", {{"use_ai", false}}, true, true},
        {"AI switch off", json::object(), false, true},
        {"no key", json::object(), true, false},
    };
    int first = 0;
    for (const auto& c : cases) {
        // Opens the settings again first, or the cap of 0 from the first row would still apply and
        // hide what the later rows test.
        saveSettings(db_, json{{"ai_daily_cap", 150}, {"use_ai", true}}, *secrets_);
        saveSettings(db_, c.settings, *secrets_);
        switchOn_ = c.switchOn;
        made_ = c.keySet;
        // Assigned, not appended, since the answer from the round before was never taken.
        model_->script = {labelAll(2, "important")};
        checkWith(unsureItems(2, first));
        EXPECT_TRUE(model_->requests.empty()) << c.name;
        EXPECT_EQ(row("m" + std::to_string(first))["source"], "rules") << c.name;
        EXPECT_EQ(aiUsedOn(db_, kToday), 0) << c.name;
        // Moves on to unused ids. Mail that is already stored is not sorted again, so repeated ids
        // would prove nothing.
        first += 2;
    }
}

TEST_F(ModelSorting, TurningTheSwitchOffStopsAClientAlreadyMade) {
    // This first call makes the client, so what follows tests a sorter that already holds one.
    EXPECT_TRUE(sorter_.ready());
    switchOn_ = false;
    EXPECT_FALSE(sorter_.ready());
    // The switch is asked again for every use, so holding a client is not enough to send anything.
    checkWith(unsureItems(1));
    EXPECT_TRUE(model_->requests.empty());
    switchOn_ = true;
    made_ = false;  // the key is gone, but the client made before stays
    EXPECT_TRUE(sorter_.ready());
}

TEST_F(ModelSorting, AFailedCallStopsSortingAndCostsNothing) {
    // Fifteen messages would need two calls. The second answer is there to show that it is never
    // fetched once the first call has failed.
    model_->script = {std::nullopt, labelAll(10, "important")};
    checkWith(unsureItems(15));
    EXPECT_EQ(model_->requests.size(), 1u);
    // No answer came back, so nothing is added to the day's count and no usage is recorded.
    EXPECT_EQ(aiUsedOn(db_, kToday), 0);
    EXPECT_TRUE(usage_.empty());
    EXPECT_EQ(row("m0")["source"], "rules");
    // m14 belongs to the batch that was never sent, and it keeps its rule label just like those in
    // the failed one.
    EXPECT_EQ(row("m14")["source"], "rules");
}

TEST_F(ModelSorting, AnUnreadableAnswerIsPaidForAndStopsSorting) {
    // Plain prose where JSON is expected: the call itself succeeds, but no label can be taken from
    // it.
    model_->script = {"I think the first one is important.", labelAll(5, "important")};
    checkWith(unsureItems(15));
    EXPECT_EQ(model_->requests.size(), 1u);
    // All ten messages of the batch are counted although none was sorted, because the model did
    // answer and the tokens were spent.
    EXPECT_EQ(aiUsedOn(db_, kToday), 10);
    EXPECT_EQ(usage_.size(), 1u);
    EXPECT_EQ(row("m0")["source"], "rules");
}

TEST_F(ModelSorting, SureAndStoredMailNeverGoesToTheModel) {
    // The verdict is written straight into the table, so the rules are sure about this sender
    // before the check begins.
    db_.run("INSERT INTO mail_senders (sender, verdict, updated) VALUES ('ads@shop.com', 'not_important', 0)");
    model_->script = {labelAll(1, "important")};
    checkWith(json::array({appleItem("ad", "Shop <ads@shop.com>", "Hello"), appleItem("new", "pat@x.org", "Hello")}));
    ASSERT_EQ(model_->requests.size(), 1u);
    EXPECT_EQ(model_->sentIn(0), 1u);
    // Shows which message was sent: the one from the sender without a verdict.
    EXPECT_NE(model_->requests[0]["input"].get<std::string>().find("pat@x.org"), std::string::npos);
    EXPECT_EQ(row("ad"), (json{{"label", "promo"},
                               {"reason", "You said this sender is not important"},
                               {"source", "rules"},
                               {"summary", "Hello"},
                               {"reminder", nullptr}}));

    // Pushed out of the newest 400 ids, a stored message may come again; it is
    // not sorted again.
    db_.run("UPDATE mail_messages SET received = received - 1000");
    // One transaction for all 400 inserts spares the database a commit for each row.
    store::Transaction older(db_);
    for (int i = 0; i < 400; ++i) {
        db_.run(
            "INSERT INTO mail_messages (key, account, provider_id, received, label, added) "
            "VALUES (?1, 'apple:mail', ?2, ?3, 'normal', 0)",
            "apple:mail|old" + std::to_string(i), "old" + std::to_string(i), kSortingNow - 100);
    }
    older.commit();
    checkWith(json::array({appleItem("new", "pat@x.org", "Hello")}));
    EXPECT_EQ(model_->requests.size(), 1u);
    // The stored row keeps the model's label; the repeated message does not overwrite it with a
    // fresh one from the rules.
    EXPECT_EQ(row("new")["source"], "ai");
}

TEST_F(ModelSorting, PreviewSortsSamplesWithoutStoringThem) {
    model_->script = {labelAll(2, "promo")};
    // Four entries cover the cases: a sample in the preview's own fields, one that is not an
    // object, one the rules are sure of and one they are not.
    const json answer =
        classifyPreview(db_,
                        json::array({json{{"from_email", "Pat@X.org"},
                                          {"subject", "Hello"},
                                          {"snippet", "<style>p{}</style><p>Tea &amp; cake?</p>"}},
                                     "skipped", appleItem("a1", "Bank <alerts@bank.com>", "Payment failed"),
                                     appleItem("a2", "Ann <ann@y.org>", "Hi")}),
                        &sorter_, kToday, kSortingNow);
    ASSERT_EQ(model_->requests.size(), 1u);
    const std::string input = model_->requests[0]["input"];
    // The message is cleaned before it leaves: the address is in lower case, the style block and
    // the tags are gone, and &amp; has become a plain ampersand.
    EXPECT_NE(input.find(R"("from":"<pat@x.org>","subject":"Hello","start":"Tea & cake?")"), std::string::npos)
        << input;
    // The bare string is dropped without an error, so the results close up and later ones no
    // longer share an index with their input.
    EXPECT_EQ(answer["results"].size(), 3u);
    EXPECT_EQ(answer["results"][0], (json{{"subject", "Hello"},
                                          {"label", "promo"},
                                          {"reason", "model says"},
                                          {"source", "ai"},
                                          {"summary", "short"}}));
    EXPECT_EQ(answer["results"][1]["source"], "rules");  // sure by the rules
    EXPECT_EQ(answer["results"][1]["label"], "important");
    EXPECT_EQ(answer["results"][2]["source"], "ai");
    // A preview spends from the same daily count as real mail: the two unsure samples cost 2,
    // while the one settled by the rules costs nothing.
    EXPECT_EQ(aiUsedOn(db_, kToday), 2);
    auto stored = db_.prepare("SELECT COUNT(*) AS n FROM mail_messages");
    stored.step();
    // The fixture's own check stored no mail either, so any row found here could only have come
    // from the preview.
    EXPECT_EQ(stored.integer("n"), 0);
}

TEST_F(ModelSorting, PreviewTakesOneToTwentyMessages) {
    // Null, an empty list, something that is no list, and 21 entries, one above the limit, all get
    // the same refusal.
    for (const json& messages : {json(), json::array(), json("x"), json(std::vector<json>(21, json::object()))}) {
        try {
            classifyPreview(db_, messages, &sorter_, kToday, kSortingNow);
            ADD_FAILURE() << messages.dump();
        } catch (const shell::Refusal& refusal) {
            EXPECT_STREQ(refusal.what(), "Send 1 to 20 messages");
        }
    }
}

}  // namespace
}  // namespace zivo::mail
