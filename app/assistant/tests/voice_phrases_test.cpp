/*
 * Checks how spoken text is understood and how it is shown. One half recognises the wake phrase,
 * control commands and goodbyes, with the spellings a speech recogniser may produce. The other
 * half shortens transcripts and captions and gathers the voice state into the snapshot for the
 * buddy. Each function is called directly on its input, so the rows of a table do not depend on
 * each other.
 */
#include "app/assistant/voice_phrases.h"
#include "app/assistant/control_caption.h"
#include "app/assistant/live_conversation.h"
#include "app/assistant/zivo_voice_snapshot.h"

#include <gtest/gtest.h>

namespace zivo::assistant {
namespace {

TEST(WakeRequest, TheWordsAfterTheWakePhraseAndItsMishearings) {
    struct Case {
        const char* text;
        std::optional<const char*> request;
    };
    // Three results are kept apart: the words that follow, an empty request when only the wake
    // phrase was said, and no value when it was not said. The words that follow keep their own
    // punctuation, as in "what's the time?".
    const Case cases[] = {
        {"hey zivo, what's the time?", "what's the time?"},
        {"hi google, open mail", "open mail"},
        {"Hey Zivo", ""},
        {"  hello zivee! open notes", "open notes"},
        {"zivi - stop", "stop"},
        {"ziviii: hi", "hi"},
        {"hey zivvo; open safari", "open safari"},
        {"seevo. thanks", "thanks"},
        {"hey zivoo open", std::nullopt},  // not the name followed by a word break
        {"okay hey zivo", std::nullopt},   // only at the start
        {"hey google", ""},
        {"hello google", std::nullopt},
        {"open mail", std::nullopt},
        {"", std::nullopt},
    };
    for (const Case& c : cases) {
        const auto request = zivoWakeRequest(QString::fromUtf8(c.text));
        if (c.request) {
            // Ends the test before the next line could read an empty optional.
            ASSERT_TRUE(request) << c.text;
            EXPECT_EQ(*request, QString::fromUtf8(*c.request)) << c.text;
        } else {
            EXPECT_FALSE(request) << c.text;
        }
    }
}

TEST(ControlPhrase, PoliteLeadInsAndTailsGoUntilNoneIsLeft) {
    struct Case {
        const char* text;
        const char* phrase;
        bool start;
        bool stop;
    };
    // Lead-ins and tails are peeled off in turn: "okay", "can you" and "please" go from the front
    // and "please" from the end, which leaves "open mail". The phrase comes out in lower case
    // without its end punctuation.
    const Case cases[] = {
        {"okay can you please open mail please", "open mail", false, false},
        {"Okay, can you turn on voice control please", "turn on voice control", true, false},
        {"turn the voice control mode on", "turn the voice control mode on", true, false},
        {"control mode", "control mode", true, false},
        {"Voice control!", "voice control", true, false},
        {"please stop listening", "stop listening", false, true},
        {"so I’d like to stop voice control now", "stop voice control", false, true},
        {"goodbye zivee", "goodbye zivee", false, true},
        {"good bye seevo", "good bye seevo", false, true},
        {"voice control off thanks", "voice control off", false, true},
        {"let's go ahead and open notes for me", "open notes", false, false},
        {"thank you", "thank you", false, false},  // a tail needs words before it
        {"now", "now", false, false},
        {"", "", false, false},
    };
    for (const Case& c : cases) {
        const QString text = QString::fromUtf8(c.text);
        EXPECT_EQ(controlPhrase(text), QString::fromUtf8(c.phrase)) << c.text;
        // The start and stop checks get the raw text, so they must cope with the polite words
        // themselves.
        EXPECT_EQ(isControlStart(text), c.start) << c.text;
        EXPECT_EQ(isControlStop(text), c.stop) << c.text;
    }
    // The lone digit disappears along with the punctuation, the straight apostrophes stay, and the
    // tab becomes a single space.
    EXPECT_EQ(spokenPhrase(QStringLiteral("  It's 5 O'Clock,\tZIVO! ")), QStringLiteral("it's o'clock zivo"));
    EXPECT_TRUE(isGoodbye(QStringLiteral("goodbye zivo")));
    // A bare goodbye is not enough here; the name has to follow it.
    EXPECT_FALSE(isGoodbye(QStringLiteral("goodbye")));
}

TEST(ConversationEnd, NineteenPhrasesWithOpenersAndTheNameAround) {
    struct Case {
        const char* text;
        bool end;
        const char* reply;
    };
    // An end is a whole phrase with at most one opener before it and the name after it: "perfect",
    // "thank you very much", "seevo". Further words, as in "thanks for the help", make it an
    // ordinary request.
    const Case cases[] = {
        {"thanks", true, "You’re welcome!"},
        {"okay thanks zivo", true, "You’re welcome!"},
        {"great, that's all", true, "Okay."},
        {"Bye bye!", true, "Bye!"},
        {"no thanks", true, "You’re welcome!"},
        {"no, never mind", true, "Okay."},
        {"perfect thank you very much seevo", true, "You’re welcome!"},
        {"that’s it", true, "Okay."},  // the typographic apostrophe reads as a space: "that s it"
        {"thanks for the help", false, "You’re welcome!"},
        {"stop the music", false, "Okay."},
        {"ok ok thanks", false, "You’re welcome!"},  // one opener only
        {"", false, "Okay."},
    };
    for (const Case& c : cases) {
        const QString text = QString::fromUtf8(c.text);
        EXPECT_EQ(isConversationEnd(text), c.end) << c.text;
        // The reply depends on the wording alone, so it is checked for rows that are not an end
        // too. Thanks give "You’re welcome!", a bye gives "Bye!" and the rest, even empty text,
        // gives "Okay."
        EXPECT_EQ(conversationEndReply(text), QString::fromUtf8(c.reply)) << c.text;
    }
}

TEST(LiveTail, TheEndWithoutTheCutWord) {
    struct Case {
        QString text;
        int limit;
        QString tail;
    };
    // With a limit of 22 the tail keeps 21 characters beside the ellipsis. " cc" takes three of
    // them, which leaves 18 of the twenty b's.
    const QString b18(18, u'b');
    // In the fox row 19 characters are kept, "rown fox jumps over", and the cut word goes up to
    // its space, which leaves "fox jumps over".
    const Case cases[] = {
        {"one two three", 20, "one two three"},
        {"the quick brown fox jumps over", 20, "…fox jumps over"},
        {"  a   b  ", 20, "a b"},
        {"abcdefghijklmnopqrstuvwxyz", 10, "…rstuvwxyz"},  // no space: nothing dropped
        // A space further in than 15 does not mark a cut word.
        {"aaaa " + QString(20, u'b') + " cc", 22, "…" + b18 + " cc"},
    };
    for (const Case& c : cases) EXPECT_EQ(liveTail(c.text, c.limit), c.tail) << c.text.toStdString();
}

TEST(ShortLine, CountsUserPerceivedCharacters) {
    const QString flag = QStringLiteral("🇬🇧");  // one character, four UTF-16 units
    // Five flags are 20 UTF-16 units but count as 5, so they fit. With six, four flags and the
    // ellipsis remain and no flag is split.
    EXPECT_EQ(shortLine(flag.repeated(5), 5), flag.repeated(5));
    EXPECT_EQ(shortLine(flag.repeated(6), 5), flag.repeated(4) + QStringLiteral("…"));
    const QString accented = QStringLiteral("e\u0301");  // e and a combining accent
    EXPECT_EQ(shortLine(accented.repeated(3), 3), accented.repeated(3));
    // The double space shrinks to one before counting; the cut then falls after "ab " and drops
    // that space.
    EXPECT_EQ(shortLine(QStringLiteral("ab  cd ef"), 4), QStringLiteral("ab…"));
}

TEST(ControlCaption, TypedTextAndReplies) {
    const QString seventy = QString(70, u'x');
    const Json typed = {{"kind", "type_text"}, {"text", seventy.toStdString()}};
    // Typed text has a limit of its own, 50 characters: 49 of the 70 and the ellipsis.
    EXPECT_EQ(controlCaption(true, "Typed it.", typed),
              QStringLiteral("✓ Typed “") + QString(49, u'x') + QStringLiteral("…”"));
    // Blank typed text would leave empty quotes, so the caption falls back to the host's message.
    EXPECT_EQ(controlCaption(true, "Typed it.", Json{{"kind", "type_text"}, {"text", "  "}}), "✓ Typed it.");
    EXPECT_EQ(controlCaption(false, "Could not type.", typed), "✗ Could not type.");
    // Messages are cut at 60, so 61 characters become 59 and the ellipsis. The mark in front is
    // not counted, and a null action is accepted.
    EXPECT_EQ(controlCaption(true, QString(61, u'y'), Json()), QStringLiteral("✓ ") + QString(59, u'y') + "…");
}

TEST(VoiceSnapshotOf, TheFieldsTheBuddyShows) {
    VoiceSnapshotInputs in;
    in.voiceOn = true;
    in.transcript = QStringLiteral("hey zivo open  ");
    in.spokenTurn = true;
    in.speaking = true;
    in.replyText = QStringLiteral("Opening.");
    in.phase = LivePhase::interrupted;
    in.talkOpen = true;
    in.mode = QStringLiteral("talk");
    // Fields not set here must keep their defaults. `thinking` is one of them, so a spoken turn
    // does not count as thinking while the host speaks.
    buddy_stage::VoiceSnapshot expected;
    expected.enabled = true;
    expected.mode = QStringLiteral("talk");
    expected.wake = true;
    expected.request = QStringLiteral("open");
    expected.speaking = true;
    expected.followUp = true;
    expected.conversation = true;
    expected.reply = QStringLiteral("Opening.");
    EXPECT_EQ(zivoVoiceSnapshot(in), expected);

    // The buddy's own line is not the host answering: he thinks on, no reply.
    in.buddySpeaking = true;
    // Input and expectation change together from the first check, so what is not named must hold:
    // the request is still "open" and the follow-up is still on. Control mode turns off wake and
    // conversation even though `talkOpen` stays true.
    in.mode = QStringLiteral("control");
    expected.speaking = false;
    expected.thinking = true;
    expected.wake = false;
    expected.conversation = false;
    expected.mode = QStringLiteral("control");
    expected.reply.clear();
    EXPECT_EQ(zivoVoiceSnapshot(in), expected);

    // Without a wake phrase the whole trimmed transcript is the request in control mode.
    in.transcript = QStringLiteral(" open mail ");
    EXPECT_EQ(zivoVoiceSnapshot(in).request, QStringLiteral("open mail"));
}

}  // namespace
}  // namespace zivo::assistant
