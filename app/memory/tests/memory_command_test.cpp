/*
 * Tables of spoken phrases fix which command parseMemoryCommand returns and which phrases it must
 * turn down with no command. A second test calls normalizedRequest directly and compares whole
 * strings, so spacing, punctuation and dropped words are checked exactly. Neither test keeps
 * state, so rows can be added or reordered freely.
 */
#include "app/memory/memory_command.h"

#include <gtest/gtest.h>

namespace zivo::assistant {
// gtest finds PrintTo by argument-dependent lookup, so it has to stand in the namespace of
// MemoryCommand; elsewhere a failed comparison would show raw bytes. The kind prints as its enum
// number.
void PrintTo(const MemoryCommand& c, std::ostream* out) {
    *out << "MemoryCommand(" << int(c.kind) << ", \"" << c.topic.toStdString() << "\", " << c.position << ")";
}
}  // namespace zivo::assistant

namespace zivo::memory {
namespace {

using Kind = MemoryCommand::Kind;

// An empty expected value means the phrase is not a Memory command.
struct Case {
    const char* text;
    std::optional<MemoryCommand> expected;
};

// The index counts from zero and -1 means the last point, so "3rd point" expects 2.
MemoryCommand of(Kind kind, const char* query = "", int index = 0) {
    return MemoryCommand{kind, QString::fromUtf8(query), index};
}

TEST(ParseMemoryCommand, ReadsEachPatternAndKeepsItsQuirks) {
    const Case cases[] = {
        // Openers and closers, punctuation dropped, the apostrophe kept.
        {"Okay Zivo, what did we decide about the budget, please?", of(Kind::decide, "budget")},
        {"so hey please zivo pause memory", of(Kind::pause)},
        {"pause memory zivo", of(Kind::pause)},
        {"Pause memory for an hour", of(Kind::pause)},
        {"pause memory for two hours", std::nullopt},
        {"stop remembering", of(Kind::pause)},
        {"turn off the memory for now", of(Kind::pause)},
        {"turn on the memory", of(Kind::resume)},
        {"keep remembering", of(Kind::resume)},
        {"unpause memory", of(Kind::resume)},
        {"What’s my important tasks?", std::nullopt},
        {"whats my important tasks", of(Kind::tasks)},
        {"what are the key points for today please", of(Kind::tasks)},
        {"Read me my main things today", of(Kind::tasks)},
        {"what did we decide", std::nullopt},
        {"what have you said regarding the trip", std::nullopt},
        {"what have you said about the trip", std::nullopt},
        {"what did you say about the trip", of(Kind::decide, "trip")},
        {"What did they agree on an offsite in May?", of(Kind::decide, "offsite in may")},
        // An article alone keeps its place as the topic: only "the " loses it.
        {"what did we decide the", of(Kind::decide, "the")},
        {"Remind me about the second one", of(Kind::remindItem, "", 1)},
        {"remind me about the second", std::nullopt},
        {"make a reminder for the second", of(Kind::remindItem, "", 1)},
        {"make a reminder for the last one", of(Kind::remindItem, "", -1)},
        {"create reminder from 3rd point", of(Kind::remindItem, "", 2)},
        {"add a reminder about five", of(Kind::remindItem, "", 4)},
        {"remind me of the fourth task", of(Kind::remindItem, "", 3)},
        {"remind me about the sixth one", std::nullopt},
        {"make a reminder for the next one", std::nullopt},
        {"", std::nullopt},
        {"remind me to call mum tomorrow at 6", std::nullopt},
    };
    // Streaming the text names the failing row, and EXPECT lets the rows after it still run.
    for (const Case& c : cases) EXPECT_EQ(parseMemoryCommand(QString::fromUtf8(c.text)), c.expected) << c.text;
}

// "OK", "okay" and "so" go as one run of openers, but a single "please" is taken from the end, so
// the other one stays.
TEST(NormalizedRequest, DropsOneRunOfOpenersAndOneCloser) {
    EXPECT_EQ(normalizedRequest(QStringLiteral("OK  okay, so: the plan!  please please")),
              QStringLiteral("the plan please"));
    // The typographic apostrophe becomes a plain one, and the dash leaves no stray space once the
    // closing name is gone.
    EXPECT_EQ(normalizedRequest(QStringLiteral("What’s up — Zivo")), QStringLiteral("what's up"));
}

}  // namespace
}  // namespace zivo::memory
