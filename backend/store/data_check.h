#pragma once

#include <chrono>
#include <ctime>
#include <filesystem>
#include <optional>
#include <string>

#include "backend/store/store.h"

namespace zivo::store {

// Why the data file cannot be used as it stands: besides the file's content,
// a file or folder that cannot be written, something other than a file in
// the data file's place (a folder, a FIFO), or a file in the data folder's.
enum class DataCause { damaged, newer, foreign, readOnly, notAFile, notAFolder };

// The cause as /version names it: "damaged", "newer", "foreign", "read_only",
// "not_a_file", "not_a_folder".
const char* causeName(DataCause cause);

struct DataProblem {
    DataCause cause = DataCause::damaged;
    std::filesystem::path file;  // the database file
    std::string message;         // one sentence for the user: the file (or its folder) and the cause
    bool canMoveAside = false;   // whether renaming the file and starting afresh can help
};

// The problem `cause` with `file`. Renaming the file needs a folder that can
// be written, and a read-only folder is named instead of the file. A data
// folder that is not one is never moved: it may be any file of the user's.
DataProblem dataProblem(DataCause cause, const std::filesystem::path& file, bool folderWritable);

// Who may write a file, as `stat` tells it.
struct FileAccess {
    std::string owner;  // the owner's user name, or its number
    std::string mode;   // as `ls -l` shows it: "-r--------"
    bool ours = false;  // owned by the user this program runs as
};

// A read-only data file in a folder that can be written: the sentence says
// how to make it writable, and nothing is offered that would put an intact
// file out of sight.
DataProblem readOnlyFileProblem(const std::filesystem::path& file, const FileAccess& access,
                                const std::string& userName);

// Looks at the database file before anything is written to it: a folder or
// file that cannot be written, something other than a file at its place, a file SQLite cannot read or whose quick
// integrity check fails, a file of a newer schema version than
// kSchemaVersion, or one that holds tables of another program and no
// version of Zivo's (Zivo's tables are those `schema` makes). A missing or
// empty file is a new one. Answers none when the file can be used; throws
// DatabaseError for a failure that is none of these.
std::optional<DataProblem> checkDataFile(const std::filesystem::path& file, const SchemaRegistry& schema);

// Creates the data folder that holds `file` (createDataFolder), then checks
// the file (checkDataFile). A folder that cannot be made for want of access
// is a read-only one; one with a file in its way is not a folder. Throws std::filesystem::filesystem_error or
// DatabaseError for a failure that is none of the problems.
std::optional<DataProblem> checkDataFolder(const std::filesystem::path& file, const SchemaRegistry& schema);

// Whether the data file and its folder can be written now: a read-only
// problem the user has mended.
bool writableNow(const std::filesystem::path& file);

// The name the file `fileName` takes when moved aside for `cause` at the
// local time `local`; `attempt` 2, 3, ... when that name is taken.
std::string asideName(const std::string& fileName, DataCause cause, const std::tm& local, int attempt);

// Renames the database file, with its -wal and -shm files beside it, to a
// name that says why and when (`asideName`, at `now`'s local time), never
// over an existing file, and answers the new path of the database file.
// Nothing is deleted. Throws StorageError with a sentence for the user when
// a rename fails; the files already renamed are then given their names back.
std::filesystem::path moveAside(const DataProblem& problem, std::chrono::system_clock::time_point now);

}  // namespace zivo::store
