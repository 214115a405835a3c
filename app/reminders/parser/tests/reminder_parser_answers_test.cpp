#include "app/reminders/parser/reminder_parser.h"
#include "testing/app/wall_time.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

namespace zivo::reminders {
namespace {

// A differential test: the parser's answers to thousands of generated
// sentences must stay exactly those recorded in tests/data, so a change made
// for speed cannot change a result unnoticed. When a change of answers is
// meant, record them again with scripts/record-parser-answers and let the diff
// of the answers file show which sentences changed.

std::vector<std::string> linesOf(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    EXPECT_TRUE(in.is_open()) << "cannot read " << path;
    std::vector<std::string> lines;
    std::string line;
    while (std::getline(in, line)) {
        lines.push_back(line);
    }
    return lines;
}

TEST(ReminderParserAnswers, EveryRecordedAnswerStaysTheSame) {
    const std::vector<std::string> sentences = linesOf(ZIVO_PARSER_TEST_DATA "/parser_sentences.txt");
    const std::vector<std::string> answers = linesOf(ZIVO_PARSER_TEST_DATA "/parser_answers.jsonl");
    ASSERT_FALSE(sentences.empty());
    ASSERT_EQ(sentences.size(), answers.size()) << "the sentences changed; record the answers again";

    // The time and zone the answers were recorded at (see the script).
    const LocalDateTime now = wall("2026-06-17T14:20:30.250");
    const LocalZone zone = london();
    int differing = 0;
    for (std::size_t i = 0; i < sentences.size(); ++i) {
        const QString text = QString::fromStdString(sentences[i]);
        const Json expected = Json::parse(answers[i]);
        ASSERT_EQ(expected.at("text"), json::fromQString(text))
            << "line " << i + 1 << ": the sentences changed; record the answers again";
        const Json actual = parseReminder(text, now, zone).toJson();
        if (actual != expected && ++differing <= 20) {
            ADD_FAILURE() << "line " << i + 1 << "\n  recorded: " << answers[i]
                          << "\n  now:      " << json::oneLine(actual).toStdString();
        }
    }
    EXPECT_EQ(differing, 0) << "of " << sentences.size() << " sentences";
}

}  // namespace
}  // namespace zivo::reminders
