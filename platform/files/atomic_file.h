#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

namespace zivo::platform {

// Replaces the file at `path` with `bytes` so that a reader sees either the
// old content or the new, never a part: missing folders are created (0700),
// the bytes go to a temporary file of a unique name beside `path`, are
// flushed to disk, and that file is renamed over `path`. Two writers at once
// each leave a whole document (the last rename wins). The file is readable
// by its owner only, since callers keep the user's own data in it.
//
// Answers the file system's reason when the replacement failed, nothing when
// it succeeded. A failed replacement leaves the previous file intact and no
// temporary file behind.
[[nodiscard]] std::optional<QString> replaceFileAtomically(const QString& path, const QByteArray& bytes);

}  // namespace zivo::platform
