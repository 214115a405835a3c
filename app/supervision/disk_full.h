#pragma once

#include <QString>

#include <cstdint>
#include <stdexcept>
#include <system_error>

namespace zivo::supervision {

// The backend's copy that the disk had no room for: its size, and the data
// folder it goes into.
struct DiskFull {
    std::uintmax_t neededBytes = 0;
    QString folder;
};

// "Your disk is full: Zivo needs N MB in FOLDER to start its background
// helper.", N rounded up to a whole megabyte (a million bytes), at least 1.
QString diskFullSentence(const DiskFull& full);

// Whether a failed file operation says the disk, or the user's share of it,
// is full.
bool isDiskFull(const std::error_code& error);

// A copy of the backend that failed for want of space; says its sentence.
class DiskFullError : public std::runtime_error {
public:
    explicit DiskFullError(DiskFull full);
    const DiskFull& full() const { return full_; }

private:
    DiskFull full_;
};

}  // namespace zivo::supervision
