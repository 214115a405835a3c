/*
 * Checks the words a user gets when the helper or its data file is in trouble. One part reads a
 * data problem out of the /version answer and picks a label and button for its cause, one takes
 * the last useful line from a child's output, and one turns the helper's state into what requests
 * are told. They share no state, and each test compares results with the exact sentences.
 */
#include "app/supervision/backend_reach.h"
#include "app/supervision/child_output.h"
#include "app/supervision/data_problem.h"

#include <gtest/gtest.h>

namespace zivo::supervision {
namespace {

TEST(DataProblem, ReadsTheVersionAnswersProblemOnlyWithASentence) {
    const Json problem = {{"message", " The database is damaged. "},
                          {"file", "/d/zivo.sqlite3"},
                          {"cause", "damaged"},
                          {"can_move_aside", true}};
    const auto read = dataProblemOf(Json{{"full", "1.2.0"}, {"data_problem", problem}});
    ASSERT_TRUE(read);
    EXPECT_EQ(read->message, QStringLiteral("The database is damaged."));
    EXPECT_EQ(read->file, QStringLiteral("/d/zivo.sqlite3"));
    EXPECT_EQ(read->cause, QStringLiteral("damaged"));
    EXPECT_TRUE(read->canMoveAside);

    EXPECT_FALSE(dataProblemOf(Json{{"full", "1.2.0"}}));
    EXPECT_FALSE(dataProblemOf(Json{{"data_problem", nullptr}}));
    // A problem without a message is dropped, since there would be no sentence to show.
    EXPECT_FALSE(dataProblemOf(Json{{"data_problem", {{"cause", "newer"}}}}));
    // Only a JSON true allows moving the file aside; the text "yes" reads as false and raises no
    // error.
    const auto noMove = dataProblemOf(Json{{"data_problem", {{"message", "x"}, {"can_move_aside", "yes"}}}});
    ASSERT_TRUE(noMove);
    EXPECT_FALSE(noMove->canMoveAside);
}

TEST(DataProblem, AFewWordsForTheHeaderAndTheButtonFollowTheCause) {
    struct Case {
        const char* cause;
        const char* words;
        const char* button;
    };
    // Just the damaged cause offers to keep what can be read. A cause this program does not know,
    // as in the last row, still gets general words, so a later backend may add causes.
    const Case cases[] = {
        {"damaged", "Data file damaged", "Move it aside and keep what can be read"},
        {"newer", "Data file of a newer Zivo", "Move it aside and start fresh"},
        {"foreign", "Data file of another program", "Move it aside and start fresh"},
        {"read_only", "Data file can’t be written", "Move it aside and start fresh"},
        {"not_a_file", "Data file isn’t a file", "Move it aside and start fresh"},
        {"not_a_folder", "Data folder isn’t a folder", "Move it aside and start fresh"},
        {"of a later backend", "Data file can’t be used", "Move it aside and start fresh"},
    };
    for (const auto& c : cases) {
        const DataProblem problem{QStringLiteral("sentence"), QString(), QString::fromUtf8(c.cause), true};
        EXPECT_EQ(shortSentence(problem), QString::fromUtf8(c.words)) << c.cause;
        EXPECT_EQ(moveAsideLabel(problem), QString::fromUtf8(c.button)) << c.cause;
    }
}

TEST(ChildOutput, TheLastLineWrittenIsTrimmedCleanedAndShort) {
    EXPECT_EQ(lastOutputLine("start\nzivo-backend: cannot open\n\n  \n"), QStringLiteral("zivo-backend: cannot open"));
    EXPECT_EQ(lastOutputLine("no line feed at the end"), QStringLiteral("no line feed at the end"));
    // The control characters themselves are removed but not what follows them, so a colour
    // sequence leaves its [31m behind.
    EXPECT_EQ(lastOutputLine("bell\x07 and \x1b[31mcolour\r\n"), QStringLiteral("bell and [31mcolour"));
    EXPECT_FALSE(lastOutputLine("\n\n"));
    EXPECT_FALSE(lastOutputLine(""));
    // The 300 characters include the ellipsis, so a cut line never exceeds the limit.
    const QString longest = *lastOutputLine(QByteArray(400, 'x'));
    EXPECT_EQ(longest.size(), 300);
    EXPECT_TRUE(longest.endsWith(u'…'));
}

TEST(BackendReach, WhatRequestsGetFollowsWhatTheHelperKnows) {
    const QString moment =
        QStringLiteral("The background helper isn’t running right now, so nothing was done. Try again in a moment.");
    const QString stopped = QStringLiteral(
        "The background helper isn’t running, so nothing was done. See “API keys & background helper” in the Voice "
        "room.");
    const QString port = QStringLiteral("Another Zivo backend is using port 8766. Quit it, then reopen Zivo.");
    const QString full =
        QStringLiteral("Your disk is full: Zivo needs 3 MB in /d/Zivo to start its background helper.");
    const QString noRoom = QStringLiteral("The background helper isn’t running, so nothing was done. ") + full;
    struct Case {
        const char* name;
        ReachInputs inputs;
        bool serving;
        std::optional<QString> refusal;
        QString absence;
    };
    // Serving needs the child or launchd mode and no data problem, which is why the database row
    // is false although its child runs. A refusal is set only when another backend holds the port,
    // and the same sentence is then the absence. Otherwise the second input decides: while a start
    // is under way the absence says to try again in a moment, even with a full disk. Once the
    // tries are over, the full-disk sentence takes the place of the pointer to the Voice room. The
    // fifth input, x, shows up in no result.
    const Case cases[] = {
        {"checking", {BackendMode::unknown, true, {}, false, {}, {}}, false, {}, moment},
        {"a child", {BackendMode::child, false, {}, false, {}, {}}, true, {}, moment},
        {"the service", {BackendMode::launchd, false, {}, false, {}, {}}, true, {}, moment},
        {"restarting", {BackendMode::offline, true, {}, false, QStringLiteral("x"), {}}, false, {}, moment},
        {"given up", {BackendMode::offline, false, {}, false, {}, {}}, false, {}, stopped},
        {"not started", {BackendMode::unknown, false, {}, false, {}, {}}, false, {}, stopped},
        {"the database", {BackendMode::child, false, {}, true, {}, {}}, false, {}, moment},
        {"port taken", {BackendMode::external, false, port, false, {}, {}}, false, port, port},
        {"no room", {BackendMode::offline, false, {}, false, QStringLiteral("x"), full}, false, {}, noRoom},
        {"no room, starting again", {BackendMode::offline, true, {}, false, {}, full}, false, {}, moment},
    };
    for (const Case& c : cases) {
        const BackendReach reach = backendReach(c.inputs);
        EXPECT_EQ(reach.serving, c.serving) << c.name;
        EXPECT_EQ(reach.refusal, c.refusal) << c.name;
        EXPECT_EQ(reach.absence, c.absence) << c.name;
    }
}

}  // namespace
}  // namespace zivo::supervision
