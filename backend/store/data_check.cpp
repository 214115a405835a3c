/*
 * Decides whether the data file can be used before anything is written to it, words the problem
 * for the user, and can move the file out of the way. The checks run from the outside in: folder,
 * kind of file, size, write access, then the content through a read-only connection. The first one
 * that fails settles the cause. That cause then picks the sentence, whether moving aside is
 * offered, and part of the new name when the file is moved.
 */
#include "backend/store/data_check.h"

#include <fcntl.h>
#include <pwd.h>
#include <sqlite3.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>
#include <cerrno>
#include <cstring>
#include <set>
#include <utility>
#include <vector>

#include "backend/store/data_folder.h"
#include "backend/store/database.h"

namespace zivo::store {

namespace {

bool isAccessFailure(int error) {
    return error == EACCES || error == EPERM || error == EROFS;
}

// Only a refusal of access counts as not writable. Other failures, such as a missing file, answer
// true and are left to the checks that follow.
bool writable(const std::filesystem::path& path) {
    return ::access(path.c_str(), W_OK) == 0 || !isAccessFailure(errno);
}

std::set<std::string> tableNames(Database& db) {
    std::set<std::string> names;
    // The underscore is escaped because LIKE would otherwise let it stand for any character, and a
    // table named "sqlitex1" would be hidden too.
    auto rows = db.prepare(
        "SELECT name FROM sqlite_master WHERE type IN ('table', 'view') AND name NOT LIKE 'sqlite\\_%' ESCAPE '\\'");
    while (rows.step()) names.insert(rows.text("name"));
    return names;
}

// The tables the modules make, found by making them in memory.
std::set<std::string> zivoTables(const SchemaRegistry& schema) {
    Database db = Database::openPlain(":memory:", SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_MEMORY);
    // Running the modules' own setup keeps this list in step with the schema: a table added there
    // is known here without a second list.
    for (const auto& entry : schema.entries()) entry.setup(db);
    return tableNames(db);
}

std::int64_t userVersion(Database& db) {
    auto row = db.prepare("PRAGMA user_version");
    // SQLite answers 0 for a file whose version was never set.
    return row.step() ? row.integer("user_version") : 0;
}

bool passesQuickCheck(Database& db) {
    auto rows = db.prepare("PRAGMA quick_check");
    // A sound database answers the single row "ok"; otherwise the first row already describes a
    // problem, so one step is enough.
    return rows.step() && rows.text("quick_check") == "ok";
}

bool isDamage(int code) {
    return code == SQLITE_CORRUPT || code == SQLITE_NOTADB || code == SQLITE_IOERR;
}

// Renames without ever replacing a file; false with errno EEXIST when `to` exists.
bool renameNoReplace(const std::filesystem::path& from, const std::filesystem::path& to) {
    if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) return true;
    // Only these two errors mean that the flag is not supported. For others, EEXIST among them,
    // errno is left as it is for moveAside to read.
    if (errno != EINVAL && errno != ENOSYS) return false;
    // A file system without RENAME_NOREPLACE: a hard link fails on an existing name too.
    if (::link(from.c_str(), to.c_str()) != 0) return false;
    ::unlink(from.c_str());
    return true;
}

// Appends to the whole name, since SQLite looks for the log under the database's full name plus
// "-wal". A database moved aside together with its log still finds it.
std::filesystem::path withSuffix(const std::filesystem::path& file, const char* suffix) {
    return std::filesystem::path(file.string() + suffix);
}

// The empty suffix is the database file itself, so it is renamed first.
constexpr const char* kCompanions[] = {"", "-wal", "-shm"};

std::string userNameOf(uid_t uid) {
    passwd entry{};
    passwd* found = nullptr;
    char buffer[4096];
    // An unknown user gives success with a null result, so both are tested; the number then stands
    // in for the name.
    if (::getpwuid_r(uid, &entry, buffer, sizeof buffer, &found) == 0 && found != nullptr) return found->pw_name;
    return std::to_string(uid);
}

std::string userName() {
    return userNameOf(::geteuid());
}

std::string modeText(mode_t mode) {
    std::string text = S_ISREG(mode) ? "-" : "?";
    const char letters[] = "rwx";
    // Goes from the owner's read bit (8) down to the others' execute bit (0), and (8 - bit) % 3
    // picks the letter. Mode 0640 gives "-rw-r-----".
    for (int bit = 8; bit >= 0; --bit) text += (mode & (1u << bit)) != 0 ? letters[(8 - bit) % 3] : '-';
    return text;
}

FileAccess accessOf(const std::filesystem::path& file) {
    struct stat info {};
    // When stat fails, `ours` is true, so the advice built from this is the chmod one, not chown.
    if (::stat(file.c_str(), &info) != 0) return {"?", "?", true};
    return {userNameOf(info.st_uid), modeText(info.st_mode), info.st_uid == ::geteuid()};
}

}  // namespace

const char* causeName(DataCause cause) {
    switch (cause) {
        case DataCause::damaged:
            return "damaged";
        case DataCause::newer:
            return "newer";
        case DataCause::foreign:
            return "foreign";
        case DataCause::readOnly:
            return "read_only";
        case DataCause::notAFile:
            return "not_a_file";
        case DataCause::notAFolder:
            return "not_a_folder";
    }
    return "damaged";
}

DataProblem dataProblem(DataCause cause, const std::filesystem::path& file, bool folderWritable) {
    const std::string path = file.string();
    std::string message;
    switch (cause) {
        case DataCause::damaged:
            message = "Zivo's data file " + path +
                      " is damaged, so nothing can be saved. Moving it aside keeps what can still be read.";
            break;
        case DataCause::newer:
            message =
                "Zivo's data file " + path + " was saved by a newer version of Zivo, so this version can't use it.";
            break;
        case DataCause::foreign:
            message = "The file " + path +
                      " belongs to another program, not Zivo, so Zivo can't use it. Moving it aside keeps it as it is "
                      "and starts a fresh one.";
            break;
        case DataCause::notAFile:
            message = "Zivo's data file " + path + " isn't a file, so nothing can be saved.";
            break;
        case DataCause::notAFolder:
            // Returns early so that moving aside is refused here whatever folderWritable says.
            return {cause, file,
                    "Zivo can't use its data folder " + file.parent_path().string() +
                        ": a file is in the way, so nothing can be saved.",
                    false};
        case DataCause::readOnly:
            message = folderWritable ? "Zivo's data file " + path + " is read-only, so nothing can be saved."
                                     : "Zivo can't write to its data folder " + file.parent_path().string() +
                                           ", so nothing can be saved.";
            break;
    }
    return {cause, file, std::move(message), folderWritable};
}

DataProblem readOnlyFileProblem(const std::filesystem::path& file, const FileAccess& access,
                                const std::string& userName) {
    const std::string path = file.string();
    std::string message = "Zivo's data file " + path + " is read-only (owner " + access.owner + ", mode " +
                          access.mode + "), so nothing can be saved. ";
    // Only a file's owner (or root) may change its mode, so another user's file needs chown
    // instead.
    message += access.ours ? "Make it writable with “chmod u+w " + path + "”, and Zivo carries on."
                           : "Make it yours with “sudo chown " + userName + " " + path + "”, and Zivo carries on.";
    return {DataCause::readOnly, file, std::move(message), false};
}

bool writableNow(const std::filesystem::path& file) {
    // A missing file counts as writable, since a writable folder lets it be created. errno is read
    // only after the second access call has failed, so it belongs to the file.
    return ::access(file.parent_path().c_str(), W_OK) == 0 && (::access(file.c_str(), W_OK) == 0 || errno == ENOENT);
}

std::optional<DataProblem> checkDataFile(const std::filesystem::path& file, const SchemaRegistry& schema) {
    // The folder comes first because SQLite also creates its journal or log files beside the
    // database.
    if (!writable(file.parent_path())) return dataProblem(DataCause::readOnly, file, false);
    std::error_code error;
    const auto status = std::filesystem::status(file, error);
    // status follows symbolic links, so a link to nothing counts as a missing file.
    if (status.type() == std::filesystem::file_type::not_found) return std::nullopt;
    if (!error && status.type() != std::filesystem::file_type::regular) {
        return dataProblem(DataCause::notAFile, file, true);
    }
    const auto size = std::filesystem::file_size(file, error);
    if (error || size == 0) return std::nullopt;
    // Asked before opening, because the read-only connection below would not reveal a lack of
    // write access.
    if (!writable(file)) return readOnlyFileProblem(file, accessOf(file), userName());
    try {
        // Read-only, so a file that turns out not to be Zivo's is left as it was.
        Database db = Database::openPlain(file.string(), SQLITE_OPEN_READONLY);
        // Integrity comes before version and tables, since what a damaged file says about either
        // means little.
        if (!passesQuickCheck(db)) return dataProblem(DataCause::damaged, file, true);
        const std::int64_t version = userVersion(db);
        if (version > kSchemaVersion) return dataProblem(DataCause::newer, file, true);
        // Version 0 alone does not tell a foreign file from one of Zivo's without a version, so
        // the names decide: one table or view that the modules don't make is enough for foreign. A
        // file without tables passes.
        if (version == 0) {
            const std::set<std::string> ours = zivoTables(schema);
            for (const auto& name : tableNames(db)) {
                if (!ours.contains(name)) return dataProblem(DataCause::foreign, file, true);
            }
        }
    } catch (const DatabaseError& failure) {
        // Damage can also show up as an exception instead of a quick_check row. A file that is no
        // database at all (SQLITE_NOTADB) is thus reported as damaged, not foreign.
        if (isDamage(failure.code())) return dataProblem(DataCause::damaged, file, true);
        if (failure.code() == SQLITE_READONLY || failure.code() == SQLITE_CANTOPEN || failure.code() == SQLITE_PERM) {
            return readOnlyFileProblem(file, accessOf(file), userName());
        }
        throw;
    }
    return std::nullopt;
}

std::optional<DataProblem> checkDataFolder(const std::filesystem::path& file, const SchemaRegistry& schema) {
    try {
        createDataFolder(file.parent_path());
    } catch (const std::filesystem::filesystem_error& error) {
        const std::error_code code = error.code();
        // Either the folder's own place or a part of the path above it is taken by something that
        // is not a folder.
        if (code == std::errc::not_a_directory || code == std::errc::file_exists) {
            return dataProblem(DataCause::notAFolder, file, false);
        }
        if (code != std::errc::permission_denied && code != std::errc::operation_not_permitted &&
            code != std::errc::read_only_file_system) {
            throw;
        }
        return dataProblem(DataCause::readOnly, file, false);
    }
    return checkDataFile(file, schema);
}

std::string asideName(const std::string& fileName, DataCause cause, const std::tm& local, int attempt) {
    char stamp[32];
    std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &local);
    std::string name = fileName + "." + causeName(cause) + "-" + stamp;
    // The first attempt has no number. For "data.db", damage and attempt 2 the name is
    // "data.db.damaged-YYYYMMDD-HHMMSS-2".
    if (attempt > 1) name += "-" + std::to_string(attempt);
    return name;
}

std::filesystem::path moveAside(const DataProblem& problem, std::chrono::system_clock::time_point now) {
    // The time is fixed once, so later attempts differ only in their number.
    const std::time_t seconds = std::chrono::system_clock::to_time_t(now);
    std::tm local{};
    localtime_r(&seconds, &local);
    const std::filesystem::path& file = problem.file;
    const std::string fileName = file.filename().string();
    for (int attempt = 1; attempt <= 100; ++attempt) {
        const std::filesystem::path aside = file.parent_path() / asideName(fileName, problem.cause, local, attempt);
        std::vector<std::pair<std::filesystem::path, std::filesystem::path>> moved;
        int failure = 0;
        for (const char* suffix : kCompanions) {
            const auto from = withSuffix(file, suffix);
            std::error_code missing;
            // Only the companions may be absent; a missing database file goes on to the rename and
            // fails there. symlink_status looks at a link itself, so a dangling one is moved too.
            if (*suffix != '\0' && !std::filesystem::exists(std::filesystem::symlink_status(from, missing))) continue;
            if (!renameNoReplace(from, withSuffix(aside, suffix))) {
                // Saved at once, because the renames that undo this attempt can overwrite errno.
                failure = errno;
                break;
            }
            moved.emplace_back(from, withSuffix(aside, suffix));
        }
        if (failure == 0) return aside;
        // Undone before retrying or throwing, so the database is not parted from its log, which
        // may hold commits not yet in the main file.
        for (const auto& [from, to] : moved) renameNoReplace(to, from);
        // Only a taken name is worth another attempt. If just the "-wal" name is taken, the
        // database gets its old name back and all files try the next number.
        if (failure == EEXIST) continue;
        throw StorageError("Zivo couldn't move its data file " + file.string() + " aside: " +
                           (isAccessFailure(failure) ? "it may not change the folder " + file.parent_path().string()
                                                     : std::string(std::strerror(failure))) +
                           ".");
    }
    throw StorageError("Zivo couldn't move its data file " + file.string() +
                       " aside: too many files of the same name are already there.");
}

}  // namespace zivo::store
