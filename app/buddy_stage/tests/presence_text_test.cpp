#include "app/buddy_stage/presence_text.h"
#include "app/buddy_stage/presence_bubble_content.h"
#include "app/buddy_stage/presence_mood.h"

#include <gtest/gtest.h>

#include <ostream>

// Failures show the texts, not their code units.
inline void PrintTo(const QString& text, std::ostream* out) {
    *out << '"' << text.toStdString() << '"';
}

namespace zivo::buddy_stage {
namespace {

const QString kEllipsis(QChar(0x2026));

// Words of `width` characters each ("aaaa bbbb ...") up to `length`, never
// ending in a space.
QString words(int length, int width) {
    QString out;
    for (int i = 0; out.size() < length; ++i) {
        if (!out.isEmpty()) out += QLatin1Char(' ');
        out += QString(width, QChar(u'a' + i % 26));
    }
    out.truncate(length);
    if (out.endsWith(QLatin1Char(' '))) out.back() = QLatin1Char('z');
    return out;
}

// A snapshot with the fields `edit` sets, the others at their defaults.
template <typename Edit>
VoiceSnapshot snapshot(Edit edit) {
    VoiceSnapshot s;
    edit(s);
    return s;
}

TEST(PresenceMoodTest, SnapshotsGiveTheirMoods) {
    const struct {
        const char* name;
        VoiceSnapshot snapshot;
        PresenceMood mood;
    } cases[] = {
        {"default", {}, PresenceMood::idle},
        {"speaking while disabled", snapshot([](auto& s) { s.speaking = true; }), PresenceMood::talking},
        {"speaking wins over thinking", snapshot([](auto& s) { s.thinking = s.speaking = true; }),
         PresenceMood::talking},
        {"thinking while disabled", snapshot([](auto& s) { s.thinking = true; }), PresenceMood::thinking},
        {"control mode with a wake phrase", snapshot([](auto& s) {
             s.enabled = s.wake = true;
             s.mode = "control";
             s.request = "open mail";
         }),
         PresenceMood::idle},
        {"words without a wake phrase", snapshot([](auto& s) {
             s.enabled = true;
             s.request = "hello there";
         }),
         PresenceMood::idle},
        {"a wake phrase alone", snapshot([](auto& s) { s.enabled = s.wake = true; }), PresenceMood::listening},
        {"a wake phrase with blanks", snapshot([](auto& s) {
             s.enabled = s.wake = true;
             s.request = "  ";
         }),
         PresenceMood::listening},
        {"a wake phrase and words", snapshot([](auto& s) {
             s.enabled = s.wake = true;
             s.request = "what time";
         }),
         PresenceMood::hearing},
        {"a conversation", snapshot([](auto& s) {
             s.enabled = s.conversation = true;
             s.mode = "talk";
         }),
         PresenceMood::listening},
        {"a follow-up alone", snapshot([](auto& s) { s.enabled = s.followUp = true; }), PresenceMood::goOn},
        {"a follow-up with words", snapshot([](auto& s) {
             s.enabled = s.followUp = true;
             s.request = "and tomorrow";
         }),
         PresenceMood::hearing},
        {"a follow-up while disabled", snapshot([](auto& s) { s.followUp = true; }), PresenceMood::idle},
    };
    for (const auto& c : cases) EXPECT_EQ(presenceFor(c.snapshot), c.mood) << c.name;
}

TEST(PresenceMoodTest, TheSnapshotsTextNamesEveryFieldButTheReply) {
    const VoiceSnapshot said = snapshot([](auto& s) {
        s.enabled = s.speaking = true;
        s.request = "call mum";
        s.reply = "secret";
    });
    EXPECT_EQ(said.toString(),
              "VoiceSnapshot(enabled: true, mode: wake, wake: false, request: \"call mum\", thinking: false, "
              "speaking: true, followUp: false, conversation: false)");
}

TEST(PresenceBubbleContentTest, EachMoodHasItsBubble) {
    const QString listening = QStringLiteral("Yes? I\u2019m listening\u2026");
    const struct {
        PresenceMood mood;
        const char* text;
        const char* request;
        std::optional<PresenceBubbleContent> content;
    } cases[] = {
        {PresenceMood::idle, "hi", "", std::nullopt},
        {PresenceMood::listening, "hi", "", PresenceBubbleContent{PresenceMood::listening, listening}},
        {PresenceMood::hearing, "", " ", PresenceBubbleContent{PresenceMood::hearing, listening}},
        {PresenceMood::hearing, "", " what  time ", PresenceBubbleContent{PresenceMood::hearing, "what time"}},
        {PresenceMood::thinking, "hi", "", PresenceBubbleContent{PresenceMood::thinking, "", true, true}},
        {PresenceMood::talking, " ", "", PresenceBubbleContent{PresenceMood::talking, kEllipsis}},
        {PresenceMood::talking, "It is  five.", "", PresenceBubbleContent{PresenceMood::talking, "It is five."}},
        {PresenceMood::done, "", "", PresenceBubbleContent{PresenceMood::done, "Okay!"}},
        {PresenceMood::done, "Done.", "", PresenceBubbleContent{PresenceMood::done, "Done."}},
        {PresenceMood::confused, "hi", "", PresenceBubbleContent{PresenceMood::confused, "Sorry, say that again?"}},
        {PresenceMood::goOn, "hi", "", PresenceBubbleContent{PresenceMood::goOn, "Go on\u2026"}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(PresenceBubbleContent::forMood(c.mood, c.text, c.request, 0.5), c.content)
            << presenceMoodName(c.mood).toStdString() << " " << c.text;
}

TEST(PresenceTextTest, ShortReplyKeepsSixtyAndCutsSixtyOne) {
    const QString sixty = words(60, 5);
    EXPECT_EQ(shortReply(sixty), sixty);
    EXPECT_EQ(shortReply(QStringLiteral("  a\n\tb  ")), "a b");
    // 61 characters without a sentence end: 59 taken, cut before the last
    // space when it lies above index 30.
    const QString sixtyOne = words(61, 5);
    const QString head = sixtyOne.left(59);
    ASSERT_GT(head.lastIndexOf(' '), 30);
    EXPECT_EQ(shortReply(sixtyOne), head.left(head.lastIndexOf(' ')) + kEllipsis);
    // Long words: the last space lies at or below 30 and the 59 stay.
    const QString longWords = QString(30, 'a') + ' ' + QString(40, 'b');
    EXPECT_EQ(shortReply(longWords), longWords.left(59) + kEllipsis);
}

TEST(PresenceTextTest, ShortReplyEndsAtTheFirstSentenceWhenItIsLongEnough) {
    const QString rest = QStringLiteral(" ") + words(70, 6);
    // Index 8: "It is ok!" ends there exactly.
    EXPECT_EQ(shortReply(QStringLiteral("It is ok!") + rest), "It is ok!");
    // Index 7 is too early; the first end decides, later ones do not count.
    const QString early = QStringLiteral("Oh yes. Then something long comes.") + rest;
    const QString head = early.left(59);
    EXPECT_EQ(shortReply(early), head.left(head.lastIndexOf(' ')) + kEllipsis);
    // A dot inside a word is no end.
    const QString dotted = QStringLiteral("Open zivo.app now please and then") + rest;
    EXPECT_EQ(shortReply(dotted), dotted.left(59).left(dotted.left(59).lastIndexOf(' ')) + kEllipsis);
    // Index 59 is the last allowed.
    const QString late = QString(59, 'a') + QStringLiteral("? more words here");
    EXPECT_EQ(shortReply(late), QString(59, 'a') + "?");
}

TEST(PresenceTextTest, ReplyWindowRunsAheadOfTheSpokenPosition) {
    const QString reply = words(200, 4);  // "aaaa bbbb ...": spaces at 4, 9, 14, ...
    // At 0: the first 58, cut at the last space at or before 58 (index 54).
    EXPECT_EQ(replyWindow(reply, 0), reply.left(54) + kEllipsis);
    // At 0.5: round(100) + 12 - 58 = 54, a space: the window starts after it.
    EXPECT_EQ(replyWindow(reply, 0.5), kEllipsis + reply.mid(55, 54) + kEllipsis);
    // At 1: the end, "…" in front only.
    const QString end = replyWindow(reply, 1);
    EXPECT_TRUE(end.startsWith(kEllipsis));
    EXPECT_TRUE(reply.endsWith(end.mid(1)));
    EXPECT_FALSE(end.endsWith(kEllipsis));
    // Progress outside 0..1 is clamped.
    EXPECT_EQ(replyWindow(reply, -3), replyWindow(reply, 0));
    EXPECT_EQ(replyWindow(reply, 7), replyWindow(reply, 1));
    // Up to 60 characters the line shows whole.
    EXPECT_EQ(replyWindow(words(60, 4), 0.5), words(60, 4));
}

TEST(PresenceTextTest, ReplyWindowHalvesRoundAwayFromZeroAndSearchFromTheStart) {
    // Letters a..z over and over, so the first one shown tells the start.
    QString letters;
    for (int i = 0; i < 100; ++i) letters += QChar(u'a' + i % 26);
    // p·L = 62.5 rounds to 63: the window starts at 63 + 12 - 58 = 17 ('r').
    EXPECT_EQ(replyWindow(letters, 0.625), kEllipsis + letters.mid(17, 58) + kEllipsis);
    // A space at the start itself moves the start just after it, not to the
    // next space.
    QString spaced = letters;
    spaced[17] = QLatin1Char(' ');
    spaced[20] = QLatin1Char(' ');
    EXPECT_EQ(replyWindow(spaced, 0.625).mid(1, 2), spaced.mid(18, 2));
}

TEST(PresenceTextTest, TranscriptTailKeepsTheEndFromAWord) {
    EXPECT_EQ(transcriptTail(words(40, 3)), words(40, 3));
    // The last 39 start mid-word; their first space lies within 1..13.
    const QString said = QStringLiteral("please remind me to water the plants tomorrow");
    const QString tail = said.right(39);  // "mind me to water ..."
    EXPECT_EQ(transcriptTail(said), kEllipsis + tail.mid(tail.indexOf(' ') + 1));
    // One long word: nothing dropped.
    const QString word = QString(45, 'w');
    EXPECT_EQ(transcriptTail(word), kEllipsis + QString(39, 'w'));
    // A space too near the end leaves fewer than 6 after it: kept whole.
    const QString shortEnd = QString(36, 'q') + QStringLiteral(" abcd");
    EXPECT_EQ(transcriptTail(shortEnd), kEllipsis + shortEnd.right(39));
}

}  // namespace
}  // namespace zivo::buddy_stage
