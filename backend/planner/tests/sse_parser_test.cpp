/*
 * Feeds streamed text to the parser in chosen pieces and compares the events handed back. The
 * parser keeps an unfinished line and event between calls to feed, so each scenario starts with a
 * fresh one. The call that brings an event's blank line returns it, and too much unfinished input
 * stops the parser for good.
 */
#include <gtest/gtest.h>

#include "backend/planner/sse_parser.h"

namespace zivo::planner {
namespace {

std::vector<ServerEvent> feedAll(SseParser& parser, const std::vector<std::string>& pieces) {
    std::vector<ServerEvent> all;
    for (const auto& piece : pieces) {
        for (auto& event : parser.feed(piece)) all.push_back(std::move(event));
    }
    return all;
}

TEST(SseParser, EventsComeOutWhenTheirBlankLineArrives) {
    SseParser parser;
    EXPECT_TRUE(parser.feed("event: response.output_text.delta\ndata: {\"delta\":").empty());
    const auto events = parser.feed("\"Hi\"}\n\n");
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].event, "response.output_text.delta");
    EXPECT_EQ(events[0].data, "{\"delta\":\"Hi\"}");
}

// The network cuts the stream anywhere: inside a field name, between "\r" and
// "\n", inside the blank line.
TEST(SseParser, PiecesSplitAtAnyByteGiveTheSameEvents) {
    // Mixes all three line endings with a comment line and a field that has no space after its
    // colon. A cut after "event: a\r" is the delicate one: if the "\n" that follows counted as a
    // second line end, it would form a blank line and the name "a" would be lost.
    const std::string stream =
        ": keep-alive\r\nevent: a\r\ndata: one\r\ndata:two\r\n\r\ndata: three\n\ndata: four\r\rdata: unfinished";
    SseParser whole;
    const auto expected = whole.feed(stream);
    ASSERT_EQ(expected.size(), 3u);
    EXPECT_EQ(expected[0].event, "a");
    EXPECT_EQ(expected[0].data, "one\ntwo");
    EXPECT_EQ(expected[1].data, "three");
    EXPECT_EQ(expected[2].data, "four");

    for (std::size_t cut = 1; cut < stream.size(); ++cut) {
        SseParser parser;
        const auto events = feedAll(parser, {stream.substr(0, cut), stream.substr(cut)});
        ASSERT_EQ(events.size(), expected.size()) << "cut at " << cut;
        for (std::size_t i = 0; i < events.size(); ++i) {
            EXPECT_EQ(events[i].event, expected[i].event) << "cut at " << cut;
            EXPECT_EQ(events[i].data, expected[i].data) << "cut at " << cut;
        }
    }
}

TEST(SseParser, ABlankLineWithoutDataDispatchesNothing) {
    SseParser parser;
    EXPECT_TRUE(parser.feed("event: ping\n\n\n").empty());
    const auto events = parser.feed("data: x\n\n");
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].event, "") << "the event name of the dropped block does not leak";
}

TEST(SseParser, ALineOrEventPastTheBoundStopsTheReading) {
    // The first opening grows one endless line; the second grows one event out of many lines of
    // moderate length, so both ways of piling up data must hit the bound.
    for (const std::string& opening : {std::string("data: "), std::string("data: a\ndata: ")}) {
        SseParser parser;
        parser.feed(opening);
        const std::string piece(64 * 1024, 'x');
        for (std::size_t fed = 0; fed <= kLargestServerEvent && !parser.overflowed(); fed += piece.size()) {
            parser.feed(piece + (opening.size() > 6 ? "\ndata: " : ""));
        }
        EXPECT_TRUE(parser.overflowed()) << opening;
        EXPECT_TRUE(parser.feed("\n\n").empty());
    }
}

}  // namespace
}  // namespace zivo::planner
