/*
 * Feeds small inputs to the start-up helpers and compares their whole results. One group reduces
 * stored or received JSON to a usable list, giving an empty array for damaged or wrongly shaped
 * input. The other group words the notices that are spoken or written to the chat, where the text
 * depends on the number of entries and, for some lines, on a flag that admits private content.
 */
#include "app/home/startup_rules.h"

#include <gtest/gtest.h>

namespace zivo::home {
namespace {

TEST(StartupRulesTest, LegacyNotesAreAListOrNone) {
    EXPECT_EQ(legacyNotes(std::nullopt), Json::array());
    EXPECT_EQ(legacyNotes(QStringLiteral(R"([{"title": "A", "body": "b"}])")),
              Json::parse(R"([{"title": "A", "body": "b"}])"));
    // Damage comes in two kinds: text that does not parse, such as "not json", and valid JSON that
    // is not a list, such as 42.
    for (const char* damaged : {"{\"title\": \"A\"}", "not json", "", "42"}) {
        EXPECT_EQ(legacyNotes(QString::fromLatin1(damaged)), Json::array()) << damaged;
    }
}

TEST(StartupRulesTest, OnlyTheMapsOfAListCount) {
    // The entries 2, "x" and null are dropped, and the maps keep their order.
    EXPECT_EQ(mapEntries(Json::parse(R"({"tasks": [{"a": 1}, 2, "x", null, {"b": 2}]})"), "tasks"),
              Json::parse(R"([{"a": 1}, {"b": 2}])"));
    EXPECT_EQ(mapEntries(Json::parse(R"({"tasks": {"a": 1}})"), "tasks"), Json::array());
    // A list at the top has no "tasks" to look up, and must give an empty list instead of
    // throwing.
    EXPECT_EQ(mapEntries(Json::parse("[1]"), "tasks"), Json::array());
}

TEST(StartupRulesTest, TheMovedTasksNoticeCounts) {
    EXPECT_EQ(movedTasksNotice(1), QStringLiteral("Moved 1 task into Reminders."));
    EXPECT_EQ(movedTasksNotice(3), QStringLiteral("Moved 3 tasks into Reminders."));
}

TEST(StartupRulesTest, MailLinesHidePrivateTextUnlessAllowed) {
    const std::vector<assistant::MailItem> one = {
        assistant::MailItem::of(QStringLiteral("k"), QStringLiteral("Anna Berg"), QStringLiteral("Lunch?"))};
    // Without leave, only the sender's first name is spoken and the subject is left out. The chat
    // line below has no such flag and shows both in full.
    EXPECT_EQ(mailSpokenLine(one, false), QStringLiteral("An important email from Anna!"));
    EXPECT_EQ(mailSpokenLine(one, true), QStringLiteral("Email from Anna: Lunch?"));
    EXPECT_EQ(mailChatLine(one), QStringLiteral("Mail: Anna Berg · Lunch?"));

    // From two mails on, the subjects are left out of all three lines; leave to speak adds only
    // the senders.
    const std::vector<assistant::MailItem> two = {one[0], assistant::MailItem::of("j", "", "Hi")};
    EXPECT_EQ(mailSpokenLine(two, false), QStringLiteral("2 important emails!"));
    EXPECT_EQ(mailSpokenLine(two, true), QStringLiteral("2 important emails, from Anna and Someone."));
    EXPECT_EQ(mailChatLine(two), QStringLiteral("Mail: 2 important emails, from Anna and Someone."));
}

TEST(StartupRulesTest, TheEveningLineCountsThePoints) {
    const Json two = Json::parse(R"([{"text": "Send slides"}, {"text": "Call Bo"}])");
    EXPECT_EQ(memoryEveningLine(two, false), QStringLiteral("Today you have 2 important things. They are in Memory."));
    // Only the first point is read out; the second still counts towards the 2.
    EXPECT_EQ(memoryEveningLine(two, true), QStringLiteral("Today you have 2 important things. First: Send slides"));
}

}  // namespace
}  // namespace zivo::home
