/*
 * Pins down when a command from the grammar counts as said, by giving commandAgrees pairs of
 * command and free text, and which commands commandChanges puts in the strict group. Agreement is
 * tested first on the words alone, then with a caller's rule that reads two wordings as one
 * action.
 */
#include "platform/recognition/command_agreement.h"

#include <gtest/gtest.h>

using namespace zivo::platform;

namespace {

// Small differences pass in both groups: "what's the battery" bears out "what's my battery", and a
// dropped "the" or an added "please" does not stop a strict command. Other added words do, as in
// "mute the news". An empty command with nothing said is no agreement.
TEST(CommandAgreement, OnlySpeechTheFreeTextBearsOutIsACommand) {
    const struct {
        const char* command;
        const char* said;
        bool agrees;
    } cases[] = {
        // Opening or showing: every word of the command heard, more may be.
        {"open mail", "open mail", true},
        {"open mail", "open the mail please", true},
        {"open mail", "open male", false},
        {"open mail", "though to email my", true},
        {"open files", "open the door", false},
        {"open chromium", "tell me a joke", false},
        {"what's my battery", "what's the battery", true},
        {"what time is it", "what time", false},
        {"okay", "remind me", false},
        // Changing something: the free text is the command, word for word.
        {"close the tab", "close tab", true},
        {"close the tab", "tell me a joke", false},
        {"close the tab", "close the tab and the window", false},
        {"volume up", "volume up please", true},
        {"volume up", "volume", false},
        {"mute", "mute", true},
        {"mute", "mute the news", false},
        {"reload", "remind me to pick up the kids", false},
        {"hide", "huh", false},
        {"quit firefox", "quit fire fox", false},
        {"", "", false},
    };
    for (const auto& c : cases) {
        // No rule is given, so only the words decide. A failed row is reported with both its texts
        // and the remaining rows still run.
        EXPECT_EQ(commandAgrees(QString::fromLatin1(c.command), QString::fromLatin1(c.said), {}), c.agrees)
            << c.command << " / " << c.said;
    }
}

TEST(CommandAgreement, TheLocalRulesReadingBothAsOneActionIsAgreement) {
    // Accepts one exact pair, so the other wording below shows that agreement here comes from the
    // rule's answer.
    const SameAction volumeUp = [](const QString& command, const QString& said) {
        return command == u"volume up" && said == u"turn the volume up";
    };
    EXPECT_TRUE(commandAgrees(QStringLiteral("volume up"), QStringLiteral("turn the volume up"), volumeUp));
    EXPECT_FALSE(commandAgrees(QStringLiteral("volume up"), QStringLiteral("turn it up a bit"), volumeUp));
    // Silence is never asked about.
    EXPECT_FALSE(
        commandAgrees(QStringLiteral("volume up"), QString(), [](const QString&, const QString&) { return true; }));
}

// The whole phrase counts, not just its first word: "stop voice control" is strict while "stop"
// alone is not.
TEST(CommandAgreement, CommandsThatChangeOrSendSomethingAreTheStrictOnes) {
    for (const char* command : {"close the tab", "quit firefox", "hide files", "minimise mail", "reload", "refresh",
                                "type hello", "press enter", "volume down", "mute", "unmute", "louder", "brightness up",
                                "paste", "save", "stop voice control"})
        EXPECT_TRUE(commandChanges(QString::fromLatin1(command))) << command;
    for (const char* command : {"open mail", "launch files", "what's my battery", "what time is it", "next tab",
                                "scroll down", "go back", "copy", "stop", "thanks"})
        EXPECT_FALSE(commandChanges(QString::fromLatin1(command))) << command;
}

}  // namespace
