#pragma once

#include <unistd.h>
#include <cstdint>
#include <filesystem>
#include <mutex>
#include <optional>
#include <vector>

namespace zivo::shell {

// The size at which a log file is rolled over: the log and its one older
// file together stay near twice this.
inline constexpr std::uintmax_t kLogFileCap = 1024 * 1024;

// Whether a log of `size` bytes is rolled over before `next` more are
// written to it. An empty log takes whatever comes.
bool rollsOver(std::uintmax_t size, std::uintmax_t next, std::uintmax_t cap);

// The file the backend's standard output and error are appended to, by the
// systemd unit or by the app that runs the backend as its child. Before a
// write that would take it past its cap, the file is renamed to its name
// with ".1" (replacing the older one) and the output goes on into a new file
// of its name, so a busy or long-running backend never fills the disk with
// its log. Outputs that are not that file (a terminal, the journal) are left
// alone. Safe to use from any thread.
class OutputLog {
public:
    explicit OutputLog(std::optional<std::filesystem::path> file, std::uintmax_t cap = kLogFileCap,
                       std::vector<int> outputs = {STDOUT_FILENO, STDERR_FILENO});
    OutputLog(const OutputLog&) = delete;
    OutputLog& operator=(const OutputLog&) = delete;

    // Rolls the file over first when `bytes` more would take it past its cap.
    void makeRoomFor(std::uintmax_t bytes);

private:
    // Points the outputs at a new open of the file's name.
    bool reopen();

    std::mutex lock_;
    std::filesystem::path file_;
    std::uintmax_t cap_;
    // The outputs that write to the file; empty when none does.
    std::vector<int> outputs_;
};

}  // namespace zivo::shell
