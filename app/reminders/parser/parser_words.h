#pragma once

#include "app/reminders/parser/text_cues.h"

#include <QStringView>

#include <optional>

namespace zivo::reminders {

// Word tables of the reminder parser. Every lookup takes the folded (lower
// case) text that a pattern matched.

// A number written in words in a relative time ("twenty five", "a couple of");
// runs of white space count as one blank.
std::optional<double> relativeNumberWord(QStringView words);

// The hour of an hour word, "one" to "twelve".
std::optional<int> clockHourWord(QStringView word);

// The minutes of a clock time said in words after its hour: "oh five" 5,
// "fifteen" 15, "forty five" or "forty-five" 45; nothing outside 1 to 59.
std::optional<int> clockMinuteWords(QStringView words);

// Monday = 1 ... Sunday = 7, from the first three letters of a day word.
std::optional<int> weekdayOf(QStringView dayWord);

// January = 1 ... December = 12, from the first three letters of a month word.
std::optional<int> monthOf(QStringView monthWord);

// Whether the text may hold the first three letters of a day word, or of a
// month word, where a word starts. Every day or month word a pattern knows
// begins with them, and every pattern has it start a word (after \b or
// white space), so without them such a pattern cannot match.
bool mayHoldDayWord(const TextCues& cues);
bool mayHoldMonthWord(const TextCues& cues);

// Where a pattern that has a day word start a word, after at most
// `leadWords` words of its own and white space, can start at the earliest
// in `text`: as many runs of white space and other characters back from the
// first day word there. Nothing when no day word starts a word.
std::optional<qsizetype> dayWordSearchStart(QStringView text, int leadWords);

}  // namespace zivo::reminders
