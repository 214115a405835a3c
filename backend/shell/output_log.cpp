#include "backend/shell/output_log.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <cstdio>

namespace zivo::shell {

namespace {

bool sameFile(const struct stat& a, const struct stat& b) {
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

}  // namespace

bool rollsOver(std::uintmax_t size, std::uintmax_t next, std::uintmax_t cap) {
    return size > 0 && size + next > cap;
}

OutputLog::OutputLog(std::optional<std::filesystem::path> file, std::uintmax_t cap, std::vector<int> outputs)
    : cap_(cap) {
    if (!file || file->empty()) return;
    file_ = std::move(*file);
    struct stat named {};
    if (::stat(file_.c_str(), &named) != 0 || !S_ISREG(named.st_mode)) return;
    for (const int output : outputs) {
        struct stat open {};
        if (::fstat(output, &open) == 0 && sameFile(open, named)) outputs_.push_back(output);
    }
}

void OutputLog::makeRoomFor(std::uintmax_t bytes) {
    std::lock_guard guard(lock_);
    if (outputs_.empty()) return;
    struct stat open {};
    if (::fstat(outputs_.front(), &open) != 0) return;
    // Another backend writing the same log rolled it over meanwhile: the
    // output follows the name, not the older file.
    struct stat named {};
    if (::stat(file_.c_str(), &named) != 0 || !sameFile(open, named)) {
        if (!reopen() || ::fstat(outputs_.front(), &open) != 0) return;
    }
    if (!rollsOver(std::uintmax_t(open.st_size), bytes, cap_)) return;
    std::filesystem::path older = file_;
    older += ".1";
    // Without the rename the log is left as it is rather than cut.
    if (std::rename(file_.c_str(), older.c_str()) != 0) return;
    reopen();
}

bool OutputLog::reopen() {
    const int fd = ::open(file_.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0600);
    if (fd < 0) return false;
    for (const int output : outputs_) ::dup2(fd, output);
    ::close(fd);
    return true;
}

}  // namespace zivo::shell
