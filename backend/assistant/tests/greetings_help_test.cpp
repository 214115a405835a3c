/*
 * Covers the answers that do nothing to the computer: greetings, thanks, cancelling, the full
 * help, and the replies to requests no rule takes. Most tests run a whole turn; the help text and
 * the folder choices are also checked directly. The last test puts a stand-by planner behind the
 * turn to show which reply is picked with and without a model key.
 */
#include <gtest/gtest.h>

#include "backend/assistant/full_help.h"
#include "backend/assistant/planner_port.h"
#include "backend/assistant/tests/turn_fixture.h"
#include "backend/assistant/unmatched_reply.h"

namespace zivo::assistant {
namespace {

struct ReplyCase {
    const char* said;
    const char* reply;
};

class PlainReply : public ::testing::TestWithParam<ReplyCase> {};

// These count as understood although nothing is done: "understood" is absent, no action is sent
// and no helper is named.
TEST_P(PlainReply, AnswersWithoutAnAction) {
    testing::TurnFixture f;
    const Json r = f.turn(GetParam().said);
    EXPECT_EQ(r["reply"], GetParam().reply);
    EXPECT_FALSE(r.contains("understood"));
    EXPECT_FALSE(r.contains("mac_action"));
    EXPECT_EQ(r["agents"], Json::array());
    EXPECT_EQ(r["private_reply"], false);
}

// "Hey zivo" is empty once the wake phrase is gone, and is greeted like "hello". Deleting a note
// is answered with the way to do it by hand, and as a finished answer, not as something
// misunderstood.
INSTANTIATE_TEST_SUITE_P(Table, PlainReply,
                         ::testing::Values(ReplyCase{"hello", "Hi, I’m listening."},
                                           ReplyCase{"Hey zivo", "Hi, I’m listening."},
                                           ReplyCase{"hey", "Hi, I’m listening."},
                                           ReplyCase{"Zivo, good morning!", "Hi, I’m listening."},
                                           ReplyCase{"how are you?", "Hi, I’m listening."},
                                           ReplyCase{"thanks", "You’re welcome! Happy to help."},
                                           ReplyCase{"ok thank you.", "You’re welcome! Happy to help."},
                                           ReplyCase{"cancel", "Okay, cancelled."},
                                           ReplyCase{"delete my shopping note",
                                                     "To delete a note, open it and use the delete button. "
                                                     "I won’t delete notes by voice."}));

TEST(Help, ListsTheInstalledAppsSortedIgnoringCase) {
    const std::string help = fullHelp();
    // Finding the text at position 0 makes this a check of how the help begins.
    EXPECT_EQ(help.rfind("Here is everything I can do. Notes:", 0), 0u);
    // Count, order and the heading that follows are matched as one string, so an extra or
    // misplaced app fails here.
    EXPECT_NE(help.find("any of your 4 apps. Your apps are: Google Chrome, Mail, Notion, Slack. Folders:"),
              std::string::npos)
        << help;
}

// Each folder pairs the word to say with the name on the desktop. The word is added in brackets
// when the two differ by more than capitals: "Desktop" stands alone, "Schreibtisch" becomes
// "Schreibtisch (desktop)". Home closes the list, and is the sole choice when no folder exists.
TEST(Help, OffersTheFoldersByTheDesktopsNamesWithTheWordToSay) {
    using F = mac_actions::ExistingUserFolder;
    const struct {
        std::vector<F> folders;
        const char* choices;
    } cases[] = {
        {{}, "Home"},
        {{{"desktop", "Desktop"}}, "Desktop or Home"},
        {{{"desktop", "Schreibtisch"}, {"downloads", "downloads"}, {"videos", "Filme"}},
         "Schreibtisch (desktop), downloads, Filme (videos) or Home"},
    };
    for (const auto& c : cases) EXPECT_EQ(folderChoices(c.folders), c.choices);
}

class HelpRequest : public ::testing::TestWithParam<const char*> {};

// Compared with fullHelp itself, so the wording can change without touching this test.
TEST_P(HelpRequest, AnswersTheFullHelp) {
    testing::TurnFixture f;
    const Json r = f.turn(GetParam());
    EXPECT_EQ(r["action"], "help");
    EXPECT_EQ(r["reply"], fullHelp());
}

// Capitals, a question mark and repeated spaces must not keep a request from reaching the help.
INSTANTIATE_TEST_SUITE_P(Table, HelpRequest,
                         ::testing::Values("help", "What can you do?", "what   can i say", "read the full list"));

// A model the turn may hand requests to; it never takes one here, the AI
// switch being off, so only whether a key is there counts.
class KeyOnlyPlanner : public PlannerPort {
public:
    explicit KeyOnlyPlanner(bool key) : key_(key) {}
    // The one answer that matters to the test: whether a model could be used at all.
    bool ready() override { return key_; }
    // The reply is unlike any expected below, so a turn that did reach the planner would show up
    // as a failed comparison.
    Json start(store::Database&, const PlannerStart&, const TextCallback&) override {
        return Json{{"reply", "From the planner."}};
    }
    Json resume(store::Database&, const std::string&, const Json&, const ContextApp&, const TextCallback&) override {
        return expiredContinuation();
    }

private:
    bool key_;
};

// A request no rule takes: "which app?" only when it names an app; else
// not understood, and without a key also what works and where a key goes.
// The wire stays: `understood` false, no `unknown` or `unmatched`.
TEST(Fallback, UnmatchedRequestsSayWhatWentWrong) {
    struct Case {
        const char* text;
        bool key;
        const char* reply;
    };
    // The key decides between the two "not understood" replies. Requests that mention an app get
    // kWhichApp with the key and without it.
    const Case cases[] = {
        {"what time is it", false, kNotUnderstoodWithoutModel},
        {"what's the weather", false, kNotUnderstoodWithoutModel},
        {"tell me a joke", false, kNotUnderstoodWithoutModel},
        {"sing me a song", true, kNotUnderstood},
        {"the app keeps crashing", false, kWhichApp},
        {"an application for drawing", true, kWhichApp},
        {"which programs do I have", false, kWhichApp},
        // A word that only contains an app word is not one.
        {"happy opening", false, kNotUnderstoodWithoutModel},
    };
    for (const Case& c : cases) {
        // A new fixture for each row, so an earlier request leaves nothing behind for the next.
        testing::TurnFixture f;
        f.services.planner = std::make_shared<KeyOnlyPlanner>(c.key);
        // Set before the turn: with the switch off, a planner that is ready still must not receive
        // the request.
        f.preferences["ai_enabled"] = false;
        const Json r = f.turn(c.text);
        // The request is added to the message, since the rows share one test and a failure would
        // not otherwise say which it was.
        EXPECT_EQ(r["reply"], c.reply) << c.text;
        EXPECT_EQ(r["understood"], false) << c.text;
        EXPECT_FALSE(r.contains("unknown")) << c.text;
        EXPECT_FALSE(r.contains("unmatched")) << c.text;
    }
}

}  // namespace
}  // namespace zivo::assistant
