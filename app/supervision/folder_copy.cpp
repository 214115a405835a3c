/*
 * Copies a folder tree with plain system calls, and measures trees and free space. copyFolder
 * enters copyEntry, which calls itself for a folder's entries and hands regular files to copyFile;
 * the first failure throws with the errno of the call that failed. What was copied up to then
 * stays on disk, so clearing it is up to the caller. The two measuring functions do not throw for
 * file system errors: filesSize returns the total so far, freeSpaceIn nothing.
 */
#include "app/supervision/folder_copy.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace zivo::supervision {

namespace fs = std::filesystem;

namespace {

[[noreturn]] void fail(const char* what, const fs::path& path, int error) {
    throw fs::filesystem_error(what, path, std::error_code(error, std::system_category()));
}

struct Fd {
    int fd = -1;
    ~Fd() {
        if (fd >= 0) ::close(fd);
    }
};

void copyFile(const fs::path& from, const fs::path& to, mode_t mode) {
    Fd in{::open(from.c_str(), O_RDONLY | O_CLOEXEC)};
    if (in.fd < 0) fail("cannot read", from, errno);
    // O_EXCL refuses an existing file, and mode 0600 keeps the copy private until its contents are
    // complete.
    Fd out{::open(to.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600)};
    if (out.fd < 0) fail("cannot create", to, errno);
    std::vector<char> buffer(256 * 1024);
    for (;;) {
        const ssize_t read = ::read(in.fd, buffer.data(), buffer.size());
        if (read < 0 && errno == EINTR) continue;
        if (read < 0) fail("cannot read", from, errno);
        if (read == 0) break;
        // write may take fewer bytes than asked, so the rest is offered again from where it
        // stopped.
        for (ssize_t written = 0; written < read;) {
            const ssize_t n = ::write(out.fd, buffer.data() + written, std::size_t(read - written));
            if (n < 0 && errno == EINTR) continue;
            if (n < 0) fail("cannot write", to, errno);
            written += n;
        }
    }
    // Set explicitly because the umask narrows a mode given to open.
    if (::fchmod(out.fd, mode & 07777) != 0) fail("cannot set the mode of", to, errno);
    // Takes the descriptor from `out`, so that its destructor does not close it a second time.
    const int fd = std::exchange(out.fd, -1);
    // Some file systems report a full disk only when the file is closed.
    if (::close(fd) != 0) fail("cannot write", to, errno);
}

void copyEntry(const fs::path& from, const fs::path& to) {
    struct stat info {};
    if (::lstat(from.c_str(), &info) != 0) fail("cannot read", from, errno);
    if (S_ISLNK(info.st_mode)) {
        // Some file systems report a size of 0 for a link; PATH_MAX stands in then.
        std::string target(std::size_t(info.st_size > 0 ? info.st_size : PATH_MAX) + 1, '\0');
        const ssize_t n = ::readlink(from.c_str(), target.data(), target.size());
        if (n < 0) fail("cannot read", from, errno);
        target.resize(std::size_t(n));
        if (::symlink(target.c_str(), to.c_str()) != 0) fail("cannot create", to, errno);
    } else if (S_ISDIR(info.st_mode)) {
        // Writable by the owner for now, as the source's mode may forbid adding entries; that mode
        // is set after the last one.
        if (::mkdir(to.c_str(), 0700) != 0) fail("cannot create", to, errno);
        const std::unique_ptr<DIR, int (*)(DIR*)> folder(::opendir(from.c_str()), &::closedir);
        if (!folder) fail("cannot read", from, errno);
        while (const dirent* entry = ::readdir(folder.get())) {
            const std::string name = entry->d_name;
            if (name == "." || name == "..") continue;
            copyEntry(from / name, to / name);
        }
        if (::chmod(to.c_str(), info.st_mode & 07777) != 0) fail("cannot set the mode of", to, errno);
    } else if (S_ISREG(info.st_mode)) {
        // Sockets, pipes and devices match no branch and are left out of the copy.
        copyFile(from, to, info.st_mode);
    }
}

}  // namespace

void copyFolder(const fs::path& from, const fs::path& to) {
    copyEntry(from, to);
}

std::uintmax_t filesSize(const fs::path& folder) {
    std::uintmax_t total = 0;
    std::error_code error;
    for (fs::recursive_directory_iterator it(folder, error), end; !error && it != end; it.increment(error)) {
        std::error_code ignored;
        // is_regular_file follows links, hence the second test.
        if (it->is_regular_file(ignored) && !it->is_symlink(ignored)) total += it->file_size(ignored);
    }
    return total;
}

std::optional<std::uintmax_t> freeSpaceIn(const fs::path& folder) {
    std::error_code error;
    const fs::space_info space = fs::space(folder, error);
    if (error) return std::nullopt;
    return space.available;
}

}  // namespace zivo::supervision
