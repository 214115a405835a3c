#pragma once

#include <QString>

namespace zivo::reminders {

// What a recognised span of a reminder sentence was understood as. A part of
// the day (tonight, in the morning) counts as `time`.
enum class ParsedPartKind { filler, relative, repeat, time, date };

QString parsedPartKindName(ParsedPartKind kind);

// One recognised span of the input. Offsets are UTF-16 code units into the
// input as typed, `end` exclusive, so the add-reminder screen can colour them.
struct ParsedPart {
    ParsedPartKind kind = ParsedPartKind::filler;
    qsizetype start = 0;
    qsizetype end = 0;
    QString text;  // the input's characters in the span, in the input's case

    // For logs: the kind, the text in quotation marks and "start-end".
    QString toString() const;

    friend bool operator==(const ParsedPart&, const ParsedPart&) = default;
};

}  // namespace zivo::reminders
