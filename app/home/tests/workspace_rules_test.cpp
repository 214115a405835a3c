#include "app/home/conversation_lines.h"
#include "app/home/device_counts.h"
#include "app/home/live_tail.h"
#include "app/home/note_list_rules.h"
#include "app/home/organic_voice.h"
#include "app/home/usage_chip_text.h"
#include "app/ui/workspace_colours.h"

#include <QStringList>

#include <gtest/gtest.h>

namespace zivo::home {
namespace {

TEST(UsageChip, LabelFromTodaysUsage) {
    const Json priced = Json::parse(R"({"today": {"cost": 0.034, "requests": 4}})");
    EXPECT_EQ(usageChipLabel(priced, false), QStringLiteral("Today $0.03 · 4 AI requests"));
    EXPECT_EQ(usageChipLabel(priced, true), QStringLiteral("Today $0.03"));
    const Json one = Json::parse(R"({"today": {"cost": 0.004, "requests": 1}})");
    EXPECT_EQ(usageChipLabel(one, false), QStringLiteral("Today $0.0040 · 1 AI request"));
    const Json tokens = Json::parse(R"({"priced": false, "today": {"input_tokens": 1200, "output_tokens": 34}})");
    EXPECT_EQ(usageChipLabel(tokens, true), QStringLiteral("Today 1,234 tokens"));
    EXPECT_EQ(usageChipLabel(tokens, false), QStringLiteral("Today 1,234 tokens · 0 AI requests"));
}

TEST(UsageChip, AUsageMapOfTheWrongShapeShowsNoChip) {
    for (const char* bad : {"null", "[]", "\"today\"", "{}", R"({"today": 3})", R"({"today": [1]})"}) {
        EXPECT_FALSE(usageChipLabel(Json::parse(bad), false)) << bad;
    }
    // Numbers of the wrong kind count as 0.
    const Json odd = Json::parse(R"({"today": {"cost": "lots", "requests": null}})");
    EXPECT_EQ(usageChipLabel(odd, false), QStringLiteral("Today $0.0000 · 0 AI requests"));
    // The tooltip never fails either.
    EXPECT_TRUE(
        usageChipDetails(Json::parse("[]"), std::nullopt).startsWith(QStringLiteral("OpenAI usage (estimated)")));
}

TEST(UsageChip, DetailsListTheDaysAndMailSorting) {
    const Json usage = Json::parse(R"({"today": {"requests": 2, "input_tokens": 1500, "cached_tokens": 500,
        "output_tokens": 20, "web_searches": 1, "cost": 0.5}, "total": {"requests": 1000},
        "mail_ai": {"today": 12, "cap": 2000}})");
    const QStringList lines = usageChipDetails(usage, QStringLiteral("gpt-test")).split(u'\n');
    ASSERT_EQ(lines.size(), 5);
    EXPECT_EQ(lines[0], QStringLiteral("OpenAI usage · gpt-test (estimated)"));
    EXPECT_EQ(lines[1], QStringLiteral("Today: 2 requests · 1,500 in (500 cached) · 20 out · 1 web searches · $0.50"));
    EXPECT_EQ(lines[2],
              QStringLiteral("All time: 1,000 requests · 0 in (0 cached) · 0 out · 0 web searches · $0.0000"));
    EXPECT_EQ(lines[3], QStringLiteral("Mail sorting: 12 of 2,000 emails today"));
    EXPECT_TRUE(lines[4].startsWith(QStringLiteral("Exact billing: https://")));
}

TEST(UsageChip, CountsAndCosts) {
    EXPECT_EQ(formatCount(0), QStringLiteral("0"));
    EXPECT_EQ(formatCount(999), QStringLiteral("999"));
    EXPECT_EQ(formatCount(1000), QStringLiteral("1,000"));
    EXPECT_EQ(formatCount(1234567.9), QStringLiteral("1,234,567"));
    EXPECT_EQ(formatCost(0.0099), QStringLiteral("$0.0099"));
    EXPECT_EQ(formatCost(0.01), QStringLiteral("$0.01"));
    EXPECT_EQ(formatCost(12.345), QStringLiteral("$12.35"));
}

TEST(NoteRules, SearchIgnoresCaseAndKeepsOrder) {
    const Json notes = Json::parse(R"([{"id": 3, "title": "Shopping", "body": "buy oat milk"},
        {"id": 2, "title": "Ideas", "body": ""}, "not a note", {"id": "x", "title": 5},
        {"id": 1, "title": "Milk run", "body": "Saturday"}])");
    const auto items = noteItems(notes);
    ASSERT_EQ(items.size(), 4u);
    EXPECT_FALSE(items[2].id);
    EXPECT_EQ(items[2].title, QString());
    const auto found = matchingNotes(items, QStringLiteral("MILK"));
    ASSERT_EQ(found.size(), 2u);
    EXPECT_EQ(found[0].id, 3);
    EXPECT_EQ(found[1].id, 1);
    EXPECT_EQ(matchingNotes(items, QString()).size(), 4u);
    EXPECT_TRUE(matchingNotes(items, QStringLiteral("zebra")).empty());
    // Title and body are searched as one text.
    EXPECT_EQ(matchingNotes(items, QStringLiteral("shopping buy")).size(), 1u);
    EXPECT_EQ(noteSubtitle(items[1]), QStringLiteral("Open note"));
    EXPECT_TRUE(noteItems(Json::parse(R"({"notes": []})")).empty());
}

TEST(NoteRules, OnlyWritingCanBeSaved) {
    EXPECT_FALSE(hasWriting(QStringLiteral("  "), QStringLiteral(" \n\t")));
    EXPECT_TRUE(hasWriting(QStringLiteral(" a"), QString()));
    EXPECT_TRUE(hasWriting(QString(), QStringLiteral("b")));
}

TEST(ConversationLines, SpeakerAgentsAndColour) {
    EXPECT_EQ(chatLineText({QStringLiteral("You"), QStringLiteral("open Safari"), std::nullopt}),
              QStringLiteral("You: open Safari"));
    EXPECT_EQ(chatLineText({QStringLiteral("Zivo"), QStringLiteral("Saved."), QStringLiteral("Planner + Notes")}),
              QStringLiteral("Zivo · Planner + Notes: Saved."));
    EXPECT_EQ(chatLineColour(QStringLiteral("You")), ui::colour::kGrey);
    EXPECT_EQ(chatLineColour(QStringLiteral("Notice")), ui::colour::kAccentPurple);
    EXPECT_EQ(chatLineColour(QStringLiteral("Zivo")), ui::colour::kGreen);
    EXPECT_EQ(chatLineColour(QStringLiteral("Remote")), ui::colour::kGreen);
}

TEST(ConversationLines, TheCommandFieldIsClearedOnlyWhileItHoldsTheSentRequest) {
    EXPECT_TRUE(clearsCommandField(QStringLiteral("  open Safari "), QStringLiteral("open Safari")));
    EXPECT_FALSE(clearsCommandField(QStringLiteral("save a note"), QStringLiteral("open Safari")));
    EXPECT_FALSE(clearsCommandField(QStringLiteral("open Safari and"), QStringLiteral("open Safari")));
    EXPECT_TRUE(clearsCommandField(QString(), QString()));
}

TEST(OrganicVoice, FlashThenSpeakingThenBusyThenListening) {
    using window::ZivoVoiceState;
    EXPECT_EQ(organicVoiceState(QStringLiteral("done"), true, true, true), ZivoVoiceState::done);
    EXPECT_EQ(organicVoiceState(QStringLiteral("failed"), true, true, true), ZivoVoiceState::failed);
    EXPECT_EQ(organicVoiceState(std::nullopt, true, true, true), ZivoVoiceState::speaking);
    EXPECT_EQ(organicVoiceState(std::nullopt, false, true, true), ZivoVoiceState::processing);
    EXPECT_EQ(organicVoiceState(std::nullopt, false, false, true), ZivoVoiceState::listening);
    EXPECT_EQ(organicVoiceState(std::nullopt, false, false, false), ZivoVoiceState::idle);
}

TEST(LiveTail, CutsAtAWordAndPulses) {
    EXPECT_EQ(liveTail(QStringLiteral("one two three"), 20), QStringLiteral("one two three"));
    EXPECT_EQ(liveTail(QStringLiteral("the quick brown fox jumps over"), 20), QStringLiteral("…fox jumps over"));
    EXPECT_EQ(liveTail(QStringLiteral("  a   b  "), 20), QStringLiteral("a b"));
    EXPECT_NEAR(pulseAlpha(0), 0.7, 1e-12);
    EXPECT_NEAR(pulseAlpha(0.25), 0.95, 1e-12);
    EXPECT_NEAR(pulseAlpha(0.75), 0.45, 1e-12);
}

TEST(DeviceCounts, PeersAndTheBluetoothDevice) {
    EXPECT_EQ(deviceCountLine(Json::object(), Json::object()), QStringLiteral("0 Wi-Fi · 0 Bluetooth"));
    const Json connections = Json::parse(R"({"peers": [{"id": "a"}, {"id": "b"}, 7], "wifi_enabled": true})");
    const Json connecting = Json::parse(R"({"device": {"name": "Band", "connected": false}})");
    EXPECT_EQ(deviceCountLine(connections, connecting), QStringLiteral("2 Wi-Fi · 1 Bluetooth"));
    EXPECT_EQ(deviceCountLine(Json::parse(R"({"peers": "many"})"), Json::parse(R"({"device": null})")),
              QStringLiteral("0 Wi-Fi · 0 Bluetooth"));
}

}  // namespace
}  // namespace zivo::home
