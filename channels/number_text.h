#pragma once

#include <QString>

namespace zivo::channels {

// A real as text forms write it: the shortest text that reads back as the same
// value, and whole values keep ".0" so a real never reads as an integer
// ("0.5", "1.0", "-3.0").
QString realText(double value);

// A number rounded to a whole, halves away from zero, without decimals: how
// log lines write points and sizes. A value that rounds to zero is "0", never "-0".
QString wholeText(double value);

}  // namespace zivo::channels
