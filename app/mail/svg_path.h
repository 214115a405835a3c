#pragma once

#include <QPainterPath>
#include <QString>

namespace zivo::mail {

// Reads SVG path data of the commands M, L, H, V, C, S and Z in either case
// (lower case relative to the current point). A number where a command is
// expected repeats the last one; numbers after M continue as L (relative
// after m) and after Z as an absolute L. Anything else in the data is skipped.
QPainterPath svgPath(const QString& data);

}  // namespace zivo::mail
