#pragma once

#include <QString>

namespace zivo::platform {

// Number words of a transcription become digits, so that spoken times read
// like typed ones: "six" -> "6", "twenty five" -> "25", an hour word followed
// by its minutes -> "6:30" ("six thirty"), "7:05" ("seven oh five"). The
// recogniser's spelt-out clock words are joined ("6 p m" -> "6 pm",
// "o clock" -> "o'clock"), and an ordinal that names a day of the month
// becomes the written form ("july first" -> "July 1st", "on the twenty
// second" -> "on the 22nd"). Other words, and the blanks between words, stay
// as they are.
QString spokenNumbersToDigits(const QString& words);

}  // namespace zivo::platform
