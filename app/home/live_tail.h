#pragma once

#include <QString>

namespace zivo::home {

// The end of a long live transcript: white space collapsed, at most `limit`
// characters, led by an ellipsis and without a half word when it was cut.
QString liveTail(const QString& text, int limit);

// The pulsing dot's alpha at `phase` cycles: between 0.45 and 0.95.
double pulseAlpha(double phase);

}  // namespace zivo::home
