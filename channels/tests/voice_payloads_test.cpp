/*
 * Checks the voice channel's payloads in both directions: events with a status, an utterance or a
 * barge-in, and the arguments of calls. Some texts are converted from other kinds and some are
 * not, and some readers refuse a value that is no map while others fall back to defaults; the
 * tests fix which payload does which.
 */
#include "channels/voice_payloads.h"
#include "channels/tests/payload_checks.h"

#include <gtest/gtest.h>

namespace zivo::channels::voice {
using zivo::channels::testing::expectRoundTrip;
using zivo::channels::testing::mapOf;
using zivo::engine::EncodableList;
using zivo::engine::EncodableMap;
using zivo::engine::EncodableValue;

TEST(VoicePayloads, EveryEventReadsBackWhatItWrote) {
    expectRoundTrip(Status{"Listening for Hi Zivo…", true, false});
    expectRoundTrip(Status{"Speaking · system voice", true, true});
    // The times need more than 32 bits and must come back to the millisecond, although the reader
    // takes them through a floating-point number.
    expectRoundTrip(Utterance{"open mail", 1767225600123, 1767225601500, true, 0.82, QStringLiteral("Firefox")});
    expectRoundTrip(Utterance{"thanks", std::nullopt, std::nullopt, std::nullopt, std::nullopt, std::nullopt});
    expectRoundTrip(BargeIn{"wait", false});
    expectRoundTrip(BargeIn{"", true});
}

TEST(VoicePayloads, AValueOfAnotherKindReadsAsNone) {
    for (const EncodableValue& value :
         {EncodableValue(), EncodableValue(EncodableList{1, 2}), EncodableValue(3), EncodableValue(true)}) {
        EXPECT_EQ(Status::fromValue(value), std::nullopt);
        EXPECT_EQ(Utterance::fromValue(value), std::nullopt);
        EXPECT_EQ(BargeIn::fromValue(value), std::nullopt);
    }
    EXPECT_EQ(Status::fromValue(EncodableValue("on")), std::nullopt);
    EXPECT_EQ(BargeIn::fromValue(EncodableValue("stop")), std::nullopt);
    // An utterance may come as its plain text.
    EXPECT_EQ(Utterance::fromValue(EncodableValue("open mail")),
              (Utterance{"open mail", std::nullopt, std::nullopt, std::nullopt, std::nullopt, std::nullopt}));
}

TEST(VoicePayloads, FieldsOfTheWrongKindReadAsMissing) {
    // A status text accepts a number, so 5 becomes "5", but the flags take real Booleans only: 1
    // and "true" both read as false.
    EXPECT_EQ(Status::fromValue(mapOf({{"text", 5}, {"enabled", 1}, {"speaking", "true"}})),
              (Status{"5", false, false}));
    // The start is rounded from 1000.4 to 1000 and the end is dropped because "later" is no
    // number. `text` is converted to "2.5", whereas `app` must already be a text, so 7 leaves it
    // unset.
    const auto heard = Utterance::fromValue(mapOf(
        {{"text", 2.5}, {"start", 1000.4}, {"end", "later"}, {"onDevice", 1}, {"confidence", "high"}, {"app", 7}}));
    EXPECT_EQ(heard, (Utterance{"2.5", 1000, std::nullopt, std::nullopt, std::nullopt, std::nullopt}));
    EXPECT_EQ(BargeIn::fromValue(mapOf({{"stopOnly", "true"}})), (BargeIn{"", false}));
}

TEST(VoicePayloads, EveryCallArgumentAndAnswerReadsBackWhatItWrote) {
    expectRoundTrip(Speak{"It is five.", "buddy_lily", "female", true, false});
    // The false `localOnly` is never written; it survives because a missing key reads as false.
    expectRoundTrip(Speak{"Hello", std::nullopt, std::nullopt, false, std::nullopt});
    expectRoundTrip(SetVoice{"buddy_george", "male", "http://127.0.0.1:8766"});
    expectRoundTrip(SetVoice{"buddy_lily", std::nullopt, std::nullopt});
    expectRoundTrip(SetMemory{"paused"});
    expectRoundTrip(Live{false, true});
    // The alignment is an arbitrary nested value and has to return with its structure intact.
    expectRoundTrip(
        BuddySpeech{"start", "Hi there", EncodableValue(EncodableMap{{"chars", EncodableList{"H"}}}), 0.52});
    expectRoundTrip(BuddySpeech{"end", std::nullopt, std::nullopt, std::nullopt});
}

TEST(VoicePayloads, CallArgumentsOfTheWrongKindReadAsTheirDefaults) {
    for (const EncodableValue& value : {EncodableValue(), EncodableValue(3), EncodableValue("on")}) {
        EXPECT_EQ(Speak::fromValue(value), std::nullopt);
        EXPECT_EQ(SetVoice::fromValue(value), std::nullopt);
        // These two readers cannot fail: an unusable value gives a SetMemory without a state and a
        // Live with barge-in on.
        EXPECT_EQ(SetMemory::fromValue(value), SetMemory{});
        EXPECT_EQ(Live::fromValue(value), (Live{true, std::nullopt}));
    }
    // Here the text 5 is not converted, unlike in Status and Utterance. `private` becomes nullopt
    // rather than false, so "not said" stays apart from "no".
    EXPECT_EQ(Speak::fromValue(mapOf({{"text", 5}, {"voice", true}, {"localOnly", "true"}, {"private", 1}})),
              (Speak{std::nullopt, std::nullopt, std::nullopt, false, std::nullopt}));
    // One value that is not a text spoils the whole voice choice.
    EXPECT_EQ(SetVoice::fromValue(mapOf({{"voice", "buddy_lily"}, {"endpoint", 8766}})), std::nullopt);
    EXPECT_EQ(SetMemory::fromValue(mapOf({{"state", true}})), SetMemory{});
    // A text is no Boolean, so "false" does not switch barge-in off; the default of true stands.
    EXPECT_EQ(Live::fromValue(mapOf({{"bargeIn", "false"}})), (Live{true, std::nullopt}));
}

}  // namespace zivo::channels::voice
