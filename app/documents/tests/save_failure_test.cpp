/*
 * Checks how SaveFailure words a storage error for the user. An error code, a folder and the path
 * of an unreadable file go in; one sentence with the cause and one about the reminder at hand come
 * out. The rows of the table below run through the same two comparisons.
 */
#include "app/documents/save_failure.h"

#include <gtest/gtest.h>

#include <cerrno>

namespace zivo::documents {
namespace {

struct SentenceCase {
    int code;
    const char* folder;
    // Empty when the write itself failed. A path here means the document could not be read, and
    // the sentences then name that file instead of the folder.
    const char* unreadableFile;
    const char* cause;
    const char* reminder;
};

class Sentence : public ::testing::TestWithParam<SentenceCase> {};

TEST_P(Sentence, NamesTheCause) {
    const SentenceCase& c = GetParam();
    // Members are filled by position. The third one is a fixed message that appears in no expected
    // sentence, so a row fails if that text leaks into the wording.
    const SaveFailure failure{c.code, QString::fromUtf8(c.folder), QStringLiteral("cannot write …"),
                              QString::fromUtf8(c.unreadableFile)};
    EXPECT_EQ(failure.causeSentence(), QString::fromUtf8(c.cause));
    EXPECT_EQ(failure.reminderSentence(), QString::fromUtf8(c.reminder));
}

// The code alone does not settle the wording: EACCES speaks of writing to the folder when no file
// is given, and of a file that "may not be read" when one is. Disk-full rows fold the reminder
// into one sentence, folder rows repeat the cause unchanged, and the others append "This reminder
// isn’t saved yet." Code 0 leaves out the part after the colon.
INSTANTIATE_TEST_SUITE_P(
    Causes, Sentence,
    ::testing::Values(
        SentenceCase{ENOSPC, "/home/ann/.local/share/Zivo", "", "Your disk is full.",
                     "Your disk is full, so this reminder isn’t saved yet."},
        SentenceCase{EDQUOT, "/home/ann/.local/share/Zivo", "", "Your disk is full.",
                     "Your disk is full, so this reminder isn’t saved yet."},
        SentenceCase{EACCES, "/home/ann/.local/share/Zivo", "", "Zivo can’t write to /home/ann/.local/share/Zivo.",
                     "Zivo can’t write to /home/ann/.local/share/Zivo."},
        SentenceCase{EROFS, "/media/ro/Zivo", "", "Zivo can’t write to /media/ro/Zivo.",
                     "Zivo can’t write to /media/ro/Zivo."},
        SentenceCase{EIO, "/home/ann/.local/share/Zivo", "",
                     "Zivo can’t write your reminders file: input/output error.",
                     "Zivo can’t write your reminders file: input/output error. This reminder isn’t saved yet."},
        SentenceCase{0, "", "", "Zivo can’t write your reminders file.",
                     "Zivo can’t write your reminders file. This reminder isn’t saved yet."},
        // A document that cannot be opened is named, with the cause.
        SentenceCase{
            EISDIR, "/d", "/d/zivo_data.json", "Zivo can’t read your reminders file /d/zivo_data.json: it is a folder.",
            "Zivo can’t read your reminders file /d/zivo_data.json: it is a folder. This reminder isn’t saved yet."},
        SentenceCase{EACCES, "/d", "/d/zivo_data.json",
                     "Zivo can’t read your reminders file /d/zivo_data.json: it may not be read.",
                     "Zivo can’t read your reminders file /d/zivo_data.json: it may not be read. This reminder isn’t "
                     "saved yet."},
        SentenceCase{EIO, "/d", "/d/zivo_data.json",
                     "Zivo can’t read your reminders file /d/zivo_data.json: input/output error.",
                     "Zivo can’t read your reminders file /d/zivo_data.json: input/output error. This reminder isn’t "
                     "saved yet."}));

}  // namespace
}  // namespace zivo::documents
