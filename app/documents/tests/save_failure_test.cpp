#include "app/documents/save_failure.h"

#include <gtest/gtest.h>

#include <cerrno>

namespace zivo::documents {
namespace {

struct SentenceCase {
    int code;
    const char* folder;
    const char* sentence;
};

class Sentence : public ::testing::TestWithParam<SentenceCase> {};

TEST_P(Sentence, NamesTheCauseAndTheWayOut) {
    const SentenceCase& c = GetParam();
    const SaveFailure failure{c.code, QString::fromUtf8(c.folder), QStringLiteral("cannot write …")};
    EXPECT_EQ(failure.reminderSentence(), QString::fromUtf8(c.sentence));
}

INSTANTIATE_TEST_SUITE_P(
    Causes, Sentence,
    ::testing::Values(
        SentenceCase{ENOSPC, "/home/ann/.local/share/Zivo", "Your disk is full, so this reminder isn’t saved yet."},
        SentenceCase{EDQUOT, "/home/ann/.local/share/Zivo", "Your disk is full, so this reminder isn’t saved yet."},
        SentenceCase{EACCES, "/home/ann/.local/share/Zivo", "Zivo can’t write to /home/ann/.local/share/Zivo."},
        SentenceCase{EROFS, "/media/ro/Zivo", "Zivo can’t write to /media/ro/Zivo."},
        SentenceCase{EIO, "/home/ann/.local/share/Zivo", "This reminder isn’t saved yet: Input/output error."},
        SentenceCase{0, "", "This reminder isn’t saved yet."}));

}  // namespace
}  // namespace zivo::documents
