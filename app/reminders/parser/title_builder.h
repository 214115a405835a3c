#pragma once

#include "app/reminders/parser/parsed_part.h"

#include <QString>

#include <vector>

namespace zivo::reminders {

// The reminder's title: the input with every recognised span blanked, the
// white space tidied and leftover joining words ("to", "at", "every") and
// punctuation cut from both ends; the first letter is capitalised and the
// rest keeps the input's case. May be empty.
QString buildTitle(const QString& input, const std::vector<ParsedPart>& parts);

}  // namespace zivo::reminders
