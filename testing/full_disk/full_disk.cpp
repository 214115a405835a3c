// Loaded with LD_PRELOAD into a program under test. While the file named by
// ZIVO_TEST_FULL_DISK_SWITCH exists, write, fsync and fdatasync on a regular
// file under the folder ZIVO_TEST_FULL_DISK_UNDER, and rename onto a path
// there, fail with ENOSPC as on a full disk, and statvfs of a path there
// tells of no free blocks; everything else passes through.
// Without both variables it changes nothing.

#include <dlfcn.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

template <typename Function>
Function next(const char* name) {
    return reinterpret_cast<Function>(dlsym(RTLD_NEXT, name));
}

// The folder as the kernel names it, so /proc/self/fd links compare.
const std::string& folder() {
    static const std::string resolved = [] {
        const char* under = std::getenv("ZIVO_TEST_FULL_DISK_UNDER");
        if (!under || !*under) return std::string();
        char path[PATH_MAX];
        return std::string(realpath(under, path) ? path : under) + '/';
    }();
    return resolved;
}

bool diskFull() {
    const char* switchFile = std::getenv("ZIVO_TEST_FULL_DISK_SWITCH");
    if (!switchFile || !*switchFile || folder().empty()) return false;
    struct stat info {};
    return ::stat(switchFile, &info) == 0;
}

bool inFolder(const std::string& path) {
    return path.compare(0, folder().size(), folder()) == 0;
}

bool fullFor(int fd) {
    const int saved = errno;
    bool full = false;
    struct stat info {};
    if (diskFull() && ::fstat(fd, &info) == 0 && S_ISREG(info.st_mode)) {
        char link[64];
        std::snprintf(link, sizeof link, "/proc/self/fd/%d", fd);
        char path[PATH_MAX];
        const ssize_t n = ::readlink(link, path, sizeof path - 1);
        full = n > 0 && inFolder(std::string(path, size_t(n)));
    }
    errno = saved;
    return full;
}

bool fullFor(const char* path) {
    const int saved = errno;
    bool full = false;
    if (path && diskFull()) {
        // The folder of the new name must exist: resolve it and add the name.
        const std::string whole(path);
        const auto slash = whole.rfind('/');
        const std::string parent = slash == std::string::npos ? "." : slash == 0 ? "/" : whole.substr(0, slash);
        char resolved[PATH_MAX];
        full = realpath(parent.c_str(), resolved) && inFolder(std::string(resolved) + '/');
    }
    errno = saved;
    return full;
}

int refuse() {
    errno = ENOSPC;
    return -1;
}

}  // namespace

extern "C" {

ssize_t write(int fd, const void* bytes, size_t count) {
    static const auto real = next<ssize_t (*)(int, const void*, size_t)>("write");
    if (count > 0 && fullFor(fd)) return refuse();
    return real(fd, bytes, count);
}

int fsync(int fd) {
    static const auto real = next<int (*)(int)>("fsync");
    return fullFor(fd) ? refuse() : real(fd);
}

int fdatasync(int fd) {
    static const auto real = next<int (*)(int)>("fdatasync");
    return fullFor(fd) ? refuse() : real(fd);
}

int rename(const char* from, const char* to) {
    static const auto real = next<int (*)(const char*, const char*)>("rename");
    return fullFor(to) ? refuse() : real(from, to);
}

int statvfs(const char* path, struct statvfs* info) {
    static const auto real = next<int (*)(const char*, struct statvfs*)>("statvfs");
    const int result = real(path, info);
    if (result == 0 && fullFor((std::string(path) + "/.").c_str())) {
        info->f_bfree = 0;
        info->f_bavail = 0;
    }
    return result;
}

}  // extern "C"
