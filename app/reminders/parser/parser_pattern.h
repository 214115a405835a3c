#pragma once

#include <QChar>
#include <QRegularExpression>
#include <QStringView>

namespace zivo::reminders {

// The reminder parser's patterns are written in the dialect where \b, \w and \d
// are ASCII-only but \s is any Unicode white space (so a no-break space between
// words still separates them). PCRE2 without Unicode properties gives the
// first three; this compiles a pattern with \s widened to the full set.
// Compile once per pattern (keep the result in a function-local static).
QRegularExpression parserPattern(const char* utf8Pattern, bool ignoreCase = false);

// The same white space that \s matches in parserPattern.
bool isParserSpace(QChar c);

// Whether `c` is a character \w and \b count as part of a word (ASCII only).
bool isAsciiWordChar(QChar c);

}  // namespace zivo::reminders
