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
// Why a replacement failed: the system's error number (ENOSPC for a full
// disk, EACCES or EROFS for a folder that cannot be written) and a sentence
// for the log naming the step and the file.
struct FileWriteFailure {
    int code = 0;
    QString message;
};

// Answers why the replacement failed, nothing when it succeeded. A failed
// replacement leaves the previous file intact and no temporary file behind.
[[nodiscard]] std::optional<FileWriteFailure> writeFileAtomically(const QString& path, const QByteArray& bytes);

// The same, answering only the failure's message.
[[nodiscard]] std::optional<QString> replaceFileAtomically(const QString& path, const QByteArray& bytes);

}  // namespace zivo::platform
