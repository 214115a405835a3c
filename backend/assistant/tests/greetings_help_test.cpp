#include <gtest/gtest.h>

#include "backend/assistant/full_help.h"
#include "backend/assistant/tests/turn_fixture.h"

namespace zivo::assistant {
namespace {

struct ReplyCase {
    const char* said;
    const char* reply;
};

class PlainReply : public ::testing::TestWithParam<ReplyCase> {};

TEST_P(PlainReply, AnswersWithoutAnAction) {
    testing::TurnFixture f;
    const Json r = f.turn(GetParam().said);
    EXPECT_EQ(r["reply"], GetParam().reply);
    EXPECT_FALSE(r.contains("understood"));
    EXPECT_FALSE(r.contains("mac_action"));
    EXPECT_EQ(r["agents"], Json::array());
    EXPECT_EQ(r["private_reply"], false);
}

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
    EXPECT_EQ(help.rfind("Here is everything I can do. Notes:", 0), 0u);
    EXPECT_NE(help.find("any of your 4 apps. Your apps are: Google Chrome, Mail, Notion, Slack. Folders:"),
              std::string::npos)
        << help;
}

class HelpRequest : public ::testing::TestWithParam<const char*> {};

TEST_P(HelpRequest, AnswersTheFullHelp) {
    testing::TurnFixture f;
    const Json r = f.turn(GetParam());
    EXPECT_EQ(r["action"], "help");
    EXPECT_EQ(r["reply"], fullHelp());
}

INSTANTIATE_TEST_SUITE_P(Table, HelpRequest,
                         ::testing::Values("help", "What can you do?", "what   can i say", "read the full list"));

TEST(Fallback, UnknownRequestIsNotUnderstood) {
    testing::TurnFixture f;
    const Json r = f.turn("sing me a song");
    EXPECT_EQ(r["reply"], "Sorry, which app?");
    EXPECT_EQ(r["understood"], false);
    EXPECT_FALSE(r.contains("unknown"));
}

}  // namespace
}  // namespace zivo::assistant
