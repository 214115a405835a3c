/*
 * Removes the group and other permission bits from a path, following symbolic links as stat and
 * chmod do.
 */
#include "backend/store/owner_only_mode.h"

#include <sys/stat.h>

namespace zivo::store {

void tightenToOwnerOnly(const std::filesystem::path& path) {
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0) return;
    if ((info.st_mode & S_ISVTX) != 0 || (info.st_mode & 077) == 0) return;
    ::chmod(path.c_str(), info.st_mode & 07700);
}

}  // namespace zivo::store
