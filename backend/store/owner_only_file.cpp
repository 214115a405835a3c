/*
 * Replaces a file's content by writing a temporary beside it, flushing, closing and renaming; the
 * first error skips the flush and the rename, but the descriptor is still closed.
 */
#include "backend/store/owner_only_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <atomic>
#include <cerrno>
#include <cstring>
#include <string>

#include "backend/store/storage_error.h"

namespace zivo::store {

void writeOwnerOnlyFile(const std::filesystem::path& file, std::string_view content) {
    static std::atomic<unsigned> counter{0};
    // The process id and the counter keep concurrent writers apart, and the same folder keeps the
    // rename within one file system.
    const std::filesystem::path temporary =
        file.parent_path() /
        ("." + file.filename().string() + "." + std::to_string(::getpid()) + "." + std::to_string(counter++) + ".tmp");
    const auto failed = [&file](int error) {
        return StorageError("cannot write " + file.filename().string() + ": " + std::strerror(error));
    };

    const int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd < 0) throw failed(errno);
    int error = 0;
    std::size_t written = 0;
    while (error == 0 && written < content.size()) {
        // A write may take only part: of 10000 bytes a first call storing 4096 leaves 5904 for the
        // next. A zero result counts as EIO, or the loop might never end.
        const ssize_t n = ::write(fd, content.data() + written, content.size() - written);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0)
            error = n < 0 ? errno : EIO;
        else
            written += static_cast<std::size_t>(n);
    }
    if (error == 0 && ::fsync(fd) != 0) error = errno;
    if (::close(fd) != 0 && error == 0) error = errno;
    if (error == 0 && ::rename(temporary.c_str(), file.c_str()) != 0) error = errno;
    if (error != 0) {
        ::unlink(temporary.c_str());
        throw failed(error);
    }
    // The rename kept the temporary's mode; set it again in case a umask or an
    // older file changed what the caller expects.
    ::chmod(file.c_str(), 0600);
}

}  // namespace zivo::store
