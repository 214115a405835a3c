#pragma once

#include <filesystem>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>

namespace zivo::speech {

inline constexpr std::size_t kCacheKeep = 150;

// The speech cache: the `audio` folder of the data folder, created when first
// written. Names come from `cache_names.h` only. Every file is written whole
// under a temporary name and renamed, owner-only, so a reader never sees half
// a file; after each write only the newest 150 audio files remain.
// File-system failures throw store::StorageError.
class AudioCache {
public:
    explicit AudioCache(std::filesystem::path folder);

    // Serialises every cache write and every whole-file synthesis.
    std::mutex& lock() { return lock_; }

    // The file's bytes, or nothing when it is not cached.
    std::optional<std::string> read(const std::string& name) const;
    // Writes the side file (if any) before the audio, so cached audio never
    // lacks timings it had; then trims. The caller holds `lock()`.
    void write(const std::string& name, std::string_view audio, std::optional<std::string> sideName = std::nullopt,
               std::string_view side = {});

private:
    void trim();

    std::filesystem::path folder_;
    std::mutex lock_;
};

}  // namespace zivo::speech
