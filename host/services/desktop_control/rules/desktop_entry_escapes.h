#pragma once

#include <QString>

namespace zivo::host::desktop_control {

// A desktop entry's string value with the escapes the format allows undone:
// `\s`, `\n`, `\t`, `\r` and `\\`. Any other backslash stays as it stands, for
// the quoting rules of an Exec= line to read next.
QString unescapeEntryValue(const QString& value);

}  // namespace zivo::host::desktop_control
