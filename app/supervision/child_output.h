#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

namespace zivo::supervision {

// The last line a child backend wrote (its output since it started), as the
// user may read it: trimmed, control characters dropped, at most 300
// characters; none when it wrote nothing but blank lines.
std::optional<QString> lastOutputLine(const QByteArray& written);

}  // namespace zivo::supervision
