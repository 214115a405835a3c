/*
 * Checks the plain functions that decide what the home room says and shows: voice status, notes,
 * conversation lines, the live reply's tail and the device count. The tests build their input by
 * hand and compare return values, so no window or model is needed and no state passes from one
 * test to the next. Where a rule has several inputs, rows of a table or a run of calls change them
 * a little at a time, which fixes their order of precedence. Malformed JSON is fed in on purpose:
 * it has to yield empty results or zero counts instead of an error.
 */
#include "app/home/conversation_lines.h"
#include "app/home/device_counts.h"
#include "app/home/live_tail.h"
#include "app/home/note_list_rules.h"
#include "app/home/now_lines.h"
#include "app/home/organic_voice.h"
#include "app/ui/workspace_colours.h"

#include <QStringList>

#include <gtest/gtest.h>

namespace zivo::home {
namespace {

// "Right now" for each voice state: the host's line as it stands, and the
// follow-up cue only while Zivo listens for the follow-up.
TEST(NowVoiceLines, TheFollowUpCueOnlyWhileListening) {
    using assistant::LivePhase;
    // One row per situation. The status text goes in as the host's line and must come out
    // unchanged, so it serves as both input and expected value.
    struct Case {
        const char* name;
        bool voiceOn;
        const char* mode;
        bool micPaused;
        bool speaking;
        LivePhase phase;
        const char* status;
        bool cue;
    };
    // The cue needs four things at once: voice on, microphone not paused, nothing being spoken,
    // and the followUp phase. The rows that expect false from a followUp phase each break one of
    // the other three, so a dropped condition shows up as a failing row.
    const Case cases[] = {
        {"off after a typed reply", false, "wake", false, false, LivePhase::followUp, "Voice is off", false},
        {"off, nothing going on", false, "wake", false, false, LivePhase::idle, "Voice is off", false},
        {"waiting for the wake phrase", true, "wake", false, false, LivePhase::idle, "Listening for Hi Zivo…", false},
        {"wake, follow-up open", true, "wake", false, false, LivePhase::followUp, "Listening…", true},
        {"talk, follow-up open", true, "talk", false, false, LivePhase::followUp, "Listening · Tell Zivo what to do",
         true},
        {"control, follow-up open", true, "control", false, false, LivePhase::followUp, "Listening…", true},
        {"microphone held", true, "wake", true, false, LivePhase::followUp, "Listening…", false},
        {"a reply playing", true, "wake", false, true, LivePhase::followUp, "Speaking · system voice", false},
        {"thinking", true, "wake", false, false, LivePhase::thinking, "Thinking…", false},
        {"no microphone", false, "wake", false, false, LivePhase::followUp, "No microphone is available.", false},
    };
    // The status strings hold characters such as "…" and "·", so they are decoded as UTF-8; the
    // modes are plain ASCII, for which Latin-1 is enough. The row's name is streamed into the
    // failure message to tell the rows apart.
    for (const Case& c : cases) {
        assistant::HomeState state;
        state.voiceOn = c.voiceOn;
        state.mode = QString::fromLatin1(c.mode);
        state.micPaused = c.micPaused;
        state.speaking = c.speaking;
        state.voiceStatus = QString::fromUtf8(c.status);
        const NowVoiceLines lines = nowVoiceLines(state, c.phase);
        EXPECT_EQ(lines.status, QString::fromUtf8(c.status)) << c.name;
        EXPECT_EQ(lines.followUpCue, c.cue) << c.name;
    }
}

// Five array elements give four items: the bare string is skipped, while the object with a wrongly
// typed id and title is kept with no id and an empty title. Positions therefore run 3, 2, none, 1
// by id.
TEST(NoteRules, SearchIgnoresCaseAndKeepsOrder) {
    const Json notes = Json::parse(R"([{"id": 3, "title": "Shopping", "body": "buy oat milk"},
        {"id": 2, "title": "Ideas", "body": ""}, "not a note", {"id": "x", "title": 5},
        {"id": 1, "title": "Milk run", "body": "Saturday"}])");
    const auto items = noteItems(notes);
    ASSERT_EQ(items.size(), 4u);
    EXPECT_FALSE(items[2].id);
    EXPECT_EQ(items[2].title, QString());
    // "MILK" matches the body of note 3 and the title of note 1. The results keep the list's order
    // and are not ranked by where the match was found.
    const auto found = matchingNotes(items, QStringLiteral("MILK"));
    ASSERT_EQ(found.size(), 2u);
    EXPECT_EQ(found[0].id, 3);
    EXPECT_EQ(found[1].id, 1);
    // An empty query filters nothing out, so the item without an id comes back as well.
    EXPECT_EQ(matchingNotes(items, QString()).size(), 4u);
    EXPECT_TRUE(matchingNotes(items, QStringLiteral("zebra")).empty());
    // Title and body are searched as one text.
    EXPECT_EQ(matchingNotes(items, QStringLiteral("shopping buy")).size(), 1u);
    // Note 2 has an empty body, so its subtitle falls back to a fixed prompt.
    EXPECT_EQ(noteSubtitle(items[1]), QStringLiteral("Open note"));
    // The notes must be the array itself; an object that wraps one gives no items.
    EXPECT_TRUE(noteItems(Json::parse(R"({"notes": []})")).empty());
}

// Spaces, tabs and line breaks do not count as writing, and one visible character in either the
// title or the body is enough.
TEST(NoteRules, OnlyWritingCanBeSaved) {
    EXPECT_FALSE(hasWriting(QStringLiteral("  "), QStringLiteral(" \n\t")));
    EXPECT_TRUE(hasWriting(QStringLiteral(" a"), QString()));
    EXPECT_TRUE(hasWriting(QString(), QStringLiteral("b")));
}

// The agents' names go between speaker and text only when they are present. "You" and "Notice"
// have colours of their own, while "Zivo" and another speaker, "Remote", share green.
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

// The field is compared with the sent request after trimming, so stray spaces do not keep it from
// clearing. If the user has typed on, as in "open Safari and", the new text must survive.
TEST(ConversationLines, TheCommandFieldIsClearedOnlyWhileItHoldsTheSentRequest) {
    EXPECT_TRUE(clearsCommandField(QStringLiteral("  open Safari "), QStringLiteral("open Safari")));
    EXPECT_FALSE(clearsCommandField(QStringLiteral("save a note"), QStringLiteral("open Safari")));
    EXPECT_FALSE(clearsCommandField(QStringLiteral("open Safari and"), QStringLiteral("open Safari")));
    EXPECT_TRUE(clearsCommandField(QString(), QString()));
}

TEST(ConversationLines, OnlyLinesThatLeftOrArrivedAreRemade) {
    // Builds a log whose entries differ in their text alone, so the rows below can be read as
    // lists of lines.
    const auto log = [](std::initializer_list<const char*> texts) {
        std::vector<assistant::ChatEntry> entries;
        for (const char* text : texts)
            entries.push_back({QStringLiteral("You"), QString::fromUtf8(text), std::nullopt});
        return entries;
    };
    // The update is a pair: how many shown lines to drop from the top, then the index in the new
    // log from which lines are added.
    struct Case {
        const char* name;
        std::vector<assistant::ChatEntry> shown, now;
        ChatLinesUpdate update;
    };
    // For a full log, a b c becoming b c d gives {1, 2}: drop a, keep b and c, add from index 2,
    // which is d. With repeated lines several overlaps fit, and the longest wins: a a becoming a a
    // a keeps two and adds one. An edit in the middle leaves no usable overlap, so {2, 0} drops
    // both lines and adds the whole new log.
    const Case cases[] = {
        {"first line", {}, log({"a"}), {0, 0}},
        {"grown at the end", log({"a", "b"}), log({"a", "b", "c", "d"}), {0, 2}},
        {"full log: one out at the top, one in", log({"a", "b", "c"}), log({"b", "c", "d"}), {1, 2}},
        {"unchanged", log({"a", "b"}), log({"a", "b"}), {0, 2}},
        {"repeated lines keep the most", log({"a", "a"}), log({"a", "a", "a"}), {0, 2}},
        {"an edited line: all afresh", log({"a", "b"}), log({"a", "x"}), {2, 0}},
        {"emptied", log({"a"}), {}, {1, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(chatLinesUpdate(c.shown, c.now), c.update);
    }
}

// The later flags stay true while an earlier one decides, which proves the order: a flash outranks
// speaking, speaking outranks busy, and busy outranks listening. Idle is what remains when nothing
// is set.
TEST(OrganicVoice, FlashThenSpeakingThenBusyThenListening) {
    using window::ZivoVoiceState;
    EXPECT_EQ(organicVoiceState(QStringLiteral("done"), true, true, true), ZivoVoiceState::done);
    EXPECT_EQ(organicVoiceState(QStringLiteral("failed"), true, true, true), ZivoVoiceState::failed);
    EXPECT_EQ(organicVoiceState(std::nullopt, true, true, true), ZivoVoiceState::speaking);
    EXPECT_EQ(organicVoiceState(std::nullopt, false, true, true), ZivoVoiceState::processing);
    EXPECT_EQ(organicVoiceState(std::nullopt, false, false, true), ZivoVoiceState::listening);
    EXPECT_EQ(organicVoiceState(std::nullopt, false, false, false), ZivoVoiceState::idle);
}

// "brown fox jumps over" alone is 20 characters, and the leading ellipsis would make it 21, so the
// expected tail starts at "fox". Text within the limit gets no ellipsis, but its runs of spaces
// are still collapsed.
TEST(LiveTail, CutsAtAWordAndPulses) {
    EXPECT_EQ(liveTail(QStringLiteral("one two three"), 20), QStringLiteral("one two three"));
    EXPECT_EQ(liveTail(QStringLiteral("the quick brown fox jumps over"), 20), QStringLiteral("…fox jumps over"));
    EXPECT_EQ(liveTail(QStringLiteral("  a   b  "), 20), QStringLiteral("a b"));
    // The three samples fit a swing of 0.25 around 0.7, with the peak at 0.25 and the trough at
    // 0.75. They are compared with a tolerance because the results are floating point.
    EXPECT_NEAR(pulseAlpha(0), 0.7, 1e-12);
    EXPECT_NEAR(pulseAlpha(0.25), 0.95, 1e-12);
    EXPECT_NEAR(pulseAlpha(0.75), 0.45, 1e-12);
}

// The stray 7 among the peers is not counted, which leaves two. The Bluetooth device counts as one
// even though its "connected" is false, and a "peers" or "device" value of the wrong type counts
// as zero.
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
