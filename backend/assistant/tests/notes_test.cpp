/*
 * Drives note commands through whole assistant turns and checks both the Json reply and the notes
 * left behind. Each test builds its own TurnFixture. Tests that save a note read it back with
 * notesNewestFirst, while the listing, search and reading tests seed notes with addNote and
 * compare the spoken reply. Two tables share AnswerCase, because searching and reading both have
 * replies that are correct but do not count as understood.
 */
#include <gtest/gtest.h>

#include "backend/assistant/tests/turn_fixture.h"
#include "backend/assistant/unmatched_reply.h"
#include "backend/notes/notes.h"

namespace zivo::assistant {
namespace {

using testing::TurnFixture;

// A note said in two turns: the opening, then its words.
TEST(Notes, PendingNoteTakesTheNextUtterance) {
    TurnFixture f;
    Json r = f.turn("make a note");
    EXPECT_EQ(r["reply"], "What should it say?");
    EXPECT_EQ(r["pending"], "note_content");

    // The waiting question travels with the request: the caller sends back the pending value it
    // got in the first reply. The text is then taken as the note's words, though it holds no
    // command.
    r = f.turn(Json{{"text", "buy milk"}, {"pending", "note_content"}});
    EXPECT_EQ(r["reply"], "I’ve saved your note.");
    EXPECT_EQ(r["action"], "created");
    EXPECT_EQ(r["agents"], Json::array({"Notes"}));
    const auto notes = notes::notesNewestFirst(f.db());
    ASSERT_EQ(notes.size(), 1u);
    EXPECT_EQ(notes[0].title, "buy milk");
    // A single short line fits in the title, so the body stays empty instead of repeating it.
    EXPECT_EQ(notes[0].body, "");
}

TEST(Notes, CancelEndsAWaitingNote) {
    TurnFixture f;
    const Json r = f.turn(Json{{"text", "cancel"}, {"pending", "note_content"}});
    EXPECT_EQ(r["reply"], "Okay, cancelled.");
    // Presence is checked before the value, because a pending key set to null is a different
    // answer from no key at all. Reading a missing key of a const Json would also be undefined.
    EXPECT_TRUE(r.contains("pending"));
    EXPECT_TRUE(r["pending"].is_null());
    // The word "cancel" must not be saved as the note's content.
    EXPECT_TRUE(notes::notesNewestFirst(f.db()).empty());
}

TEST(Notes, CommandPathIgnoresPending) {
    TurnFixture f;
    // The same request as the second turn of the first test, but sent through command instead of
    // turn. Here the pending value has no effect, so plain words such as "buy milk" match nothing.
    const Json r = f.command(Json{{"text", "buy milk"}, {"pending", "note_content"}});
    EXPECT_TRUE(notes::notesNewestFirst(f.db()).empty());
    EXPECT_EQ(r["understood"], false);
}

struct SavedCase {
    std::string said;
    std::string title;
    std::string body;
};

class SavedNote : public ::testing::TestWithParam<SavedCase> {};

TEST_P(SavedNote, StoresTitleAndBody) {
    TurnFixture f;
    const Json r = f.turn(GetParam().said);
    EXPECT_EQ(r["reply"], "I’ve saved your note.") << r.dump();
    const auto notes = notes::notesNewestFirst(f.db());
    // ASSERT ends the test here if nothing was saved, so notes[0] below is never read from an
    // empty vector.
    ASSERT_EQ(notes.size(), 1u);
    EXPECT_EQ(notes[0].title, GetParam().title);
    EXPECT_EQ(notes[0].body, GetParam().body);
}

// The title is the first line, cut to 80 characters. The body is filled when the title cannot hold
// everything, and then it has the full text: 90 x's give a title of 80 and a body of 90, and the
// two-line note repeats its first line in the body. The case with quotes and SQL must come back
// character for character.
INSTANTIATE_TEST_SUITE_P(
    Table, SavedNote,
    ::testing::Values(SavedCase{"make a note to call the bank", "call the bank", ""},
                      SavedCase{"Zivo, take a note that says the code is 42", "the code is 42", ""},
                      SavedCase{"note: it's 100% done'; DROP TABLE notes; --", "it's 100% done'; DROP TABLE notes; --",
                                ""},
                      SavedCase{"remember that the car is on level 3", "the car is on level 3", ""},
                      SavedCase{"jot down bread, eggs", "bread, eggs", ""},
                      SavedCase{"note first line\nsecond line", "first line", "first line\nsecond line"},
                      SavedCase{"note " + std::string(90, 'x'), std::string(80, 'x'), std::string(90, 'x')}));

TEST(Notes, ListsTheNewestFive) {
    TurnFixture f;
    EXPECT_EQ(f.turn("list my notes")["reply"], "You don’t have any notes yet.");
    // With the long title added last there are seven notes. The reply counts all seven but names
    // five: the y's, then 6, 5, 4 and 3. The title of 70 characters is cut to 60 in the list, with
    // no ellipsis.
    for (int i = 1; i <= 6; ++i) f.addNote("note " + std::to_string(i), "");
    f.addNote(std::string(70, 'y'), "");
    const Json r = f.turn("what notes do I have?");
    EXPECT_EQ(r["reply"],
              "You have 7 notes. The latest are: " + std::string(60, 'y') + ", note 6, note 5, note 4, note 3.");
    // Listing reports the same action as searching, so the two differ here by the query.
    EXPECT_EQ(r["action"], "search");
    EXPECT_EQ(r["query"], "");
    EXPECT_EQ(r["private_reply"], true);
    EXPECT_EQ(r["agents"], Json::array({"Notes"}));
}

// What was said, the reply, and whether the turn counts as understood.
struct AnswerCase {
    const char* said;
    const char* reply;
    bool understood;
};

class NotesSearch : public ::testing::TestWithParam<AnswerCase> {};

TEST_P(NotesSearch, MatchesTitleAndBodyIgnoringCase) {
    TurnFixture f;
    // Each word searched for occurs in one note at most, so a hit shows which field matched:
    // "passports" is found only in a body, "bak" only as part of a title. The accented capital
    // checks that case is ignored beyond ASCII.
    f.addNote("École trip", "bring the passports");
    f.addNote("Groceries", "milk and BREAD");
    f.addNote("Bakery", "");
    const Json r = f.turn(GetParam().said);
    EXPECT_EQ(r["reply"], GetParam().reply);
    EXPECT_EQ(r["action"], "search");
    // An understood turn leaves the key out altogether, so the test looks at whether it is
    // present, not at its value.
    EXPECT_EQ(r.contains("understood"), !GetParam().understood) << r.dump();
}

// A search that does not mention notes counts as understood when it finds something ("find bak")
// but not when it finds nothing ("search for zebras"). Naming notes, as in "find my notes about
// zebras", makes it understood either way, with the same reply.
INSTANTIATE_TEST_SUITE_P(Table, NotesSearch,
                         ::testing::Values(AnswerCase{"find notes about école", "Found 1 notes: École trip.", true},
                                           AnswerCase{"search my notes for PASSPORTS?", "Found 1 notes: École trip.",
                                                      true},
                                           AnswerCase{"show notes containing bread", "Found 1 notes: Groceries.", true},
                                           AnswerCase{"find bak", "Found 1 notes: Bakery.", true},
                                           AnswerCase{"find my notes about zebras", "No notes found for zebras.", true},
                                           AnswerCase{"search for zebras", "No notes found for zebras.", false}));

TEST(Notes, SearchTurnedOffSkillIsNoSearch) {
    TurnFixture f;
    f.switchOff("notes");
    // A matching note exists, so the miss below comes from the skill being off and not from an
    // empty search.
    f.addNote("zebras", "");
    const Json r = f.turn("find zebras");
    EXPECT_EQ(r["reply"], kNotUnderstoodWithoutModel);
    // A command that names notes gets the message about the skill, while the bare "find zebras"
    // above is treated as not understood.
    EXPECT_EQ(f.turn("list notes")["reply"], "The Notes skill is off. Say “turn on the Notes skill” to use it.");
    const Json made = f.turn("make a note buy milk");
    EXPECT_EQ(made["action"], "skill_off");
    EXPECT_EQ(made["understood"], false);
    // Still just the seeded note: the refused command saved nothing.
    EXPECT_EQ(notes::notesNewestFirst(f.db()).size(), 1u);
}

TEST(Notes, ReadsTheLatestNoteCutTo500) {
    TurnFixture f;
    f.addNote("older", "old body");
    // The body is 600 characters long, so the reply has the first 500 and an ellipsis. The title
    // "long" is not read out.
    const std::int64_t id = f.addNote("long", std::string(600, 'a'));
    const Json r = f.turn("read my latest note");
    EXPECT_EQ(r["reply"], "Here’s your note. " + std::string(500, 'a') + "…");
    EXPECT_EQ(r["action"], "read");
    EXPECT_EQ(r["note_id"], id);
    EXPECT_EQ(r["private_reply"], true);
}

class ReadNote : public ::testing::TestWithParam<AnswerCase> {};

TEST_P(ReadNote, PicksOneNoteByTitle) {
    TurnFixture f;
    // Two titles share the word "Shopping", so "shopping" alone is ambiguous while "shopping list"
    // fits one note.
    f.addNote("Shopping list", "");
    f.addNote("Shopping ideas", "gifts");
    f.addNote("Doctor", "Tuesday at 9");
    const Json r = f.turn(GetParam().said);
    EXPECT_EQ(r["reply"], GetParam().reply);
    EXPECT_EQ(r.contains("understood"), !GetParam().understood);
}

// A note with a body is read by its body ("Tuesday at 9"), one without by its title ("Shopping
// list"). An ambiguous title still counts as understood. A title not found does so only when the
// request says "note", which is the difference between the two dentist cases.
INSTANTIATE_TEST_SUITE_P(
    Table, ReadNote,
    ::testing::Values(AnswerCase{"read the note about doctor", "Here’s your note. Tuesday at 9", true},
                      AnswerCase{"read out my note called shopping list", "Here’s your note. Shopping list", true},
                      AnswerCase{"read shopping", "Which note? Please say a more specific title.", true},
                      AnswerCase{"read the note called dentist", "I couldn’t find that note.", true},
                      AnswerCase{"read dentist", "I couldn’t find that note.", false}));

}  // namespace
}  // namespace zivo::assistant
