/*
 * Keeps synthesised audio and its timings as files in one folder. A write creates the folder if
 * needed, stores the side file and the audio, then trims the oldest audio away. Write failures are
 * logged and passed on, while errors during trimming are ignored, so a failed clean-up does not
 * undo a successful write.
 */
#include "backend/speech/audio_cache.h"

#include <sys/stat.h>

#include <algorithm>
#include <fstream>
#include <iostream>
#include <iterator>
#include <vector>

#include "backend/speech/cache_names.h"
#include "backend/store/owner_only_file.h"
#include "backend/store/owner_only_mode.h"
#include "backend/store/storage_error.h"

namespace zivo::speech {

namespace fs = std::filesystem;

AudioCache::AudioCache(fs::path folder) : folder_(std::move(folder)) {
    // Audio and timings an older install left open to others are closed now,
    // as new ones are written.
    store::tightenToOwnerOnly(folder_);
    std::error_code error;
    // If the folder does not exist yet, the iterator with an error_code starts at its end and the
    // loop does nothing.
    for (const auto& entry : fs::directory_iterator(folder_, error)) store::tightenToOwnerOnly(entry.path());
}

std::optional<std::string> AudioCache::read(const std::string& name) const {
    const fs::path file = folder_ / name;
    std::error_code error;
    // An absent file is an ordinary miss; one that exists but cannot be opened or read throws
    // instead.
    if (!fs::is_regular_file(file, error)) return std::nullopt;
    std::ifstream in(file, std::ios::binary);
    if (!in.is_open()) throw store::StorageError("cannot open cached audio " + name);
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (in.bad()) throw store::StorageError("cannot read cached audio " + name);
    return bytes;
}

void AudioCache::write(const std::string& name, std::string_view audio, std::optional<std::string> sideName,
                       std::string_view side) {
    try {
        std::error_code error;
        // create_directories returns true only when it made the folder, so the mode is set just
        // then; a folder that was already there is tightened in the constructor.
        if (fs::create_directories(folder_, error)) ::chmod(folder_.c_str(), 0700);
        if (error) throw store::StorageError("cannot create the audio cache: " + error.message());
        if (sideName) store::writeOwnerOnlyFile(folder_ / *sideName, side);
        store::writeOwnerOnlyFile(folder_ / name, audio);
    } catch (const store::StorageError& failure) {
        // Callers answer a sentence or carry on without the cache; the cause
        // (a full disk, a folder that cannot be written) is told here once.
        std::cerr << std::string("zivo-backend: audio not cached: ") + failure.what() + "\n" << std::flush;
        throw;
    }
    trim();
}

void AudioCache::trim() {
    struct Entry {
        fs::path path;
        fs::file_time_type modified;
    };
    std::vector<Entry> audio;
    std::error_code error;
    for (const auto& entry : fs::directory_iterator(folder_, error)) {
        const auto extension = entry.path().extension();
        // Only audio counts towards the limit; timings are removed together with their audio
        // below.
        if (extension != ".mp3" && extension != ".pcm") continue;
        std::error_code timeError;
        const auto modified = entry.last_write_time(timeError);
        if (!timeError) audio.push_back({entry.path(), modified});
    }
    if (audio.size() <= kCacheKeep) return;
    // Newest first, with the path deciding between equal times so that the order is fixed.
    std::sort(audio.begin(), audio.end(), [](const Entry& a, const Entry& b) {
        return a.modified != b.modified ? a.modified > b.modified : a.path > b.path;
    });
    // With 152 audio files and a limit of 150, indexes 150 and 151 go: the two oldest.
    for (std::size_t i = kCacheKeep; i < audio.size(); ++i) {
        fs::remove(audio[i].path, error);
        // Removing a timings file that does not exist is not an error.
        fs::remove(folder_ / timingsName(audio[i].path.filename().string()), error);
    }
}

}  // namespace zivo::speech
