#pragma once

#include "app/supervision/backend_locations.h"

#include <QString>

#include <optional>

namespace zivo::supervision {

// The user service's files: its systemd unit, and the marker saying the
// user removed it.
class BackendUnitFiles {
public:
    BackendUnitFiles(BackendLocations locations, std::optional<int> testPort);

    bool installed() const;
    bool removedByUser() const;

    // The writes throw when a file cannot be made or removed.
    void clearRemoved() const;
    void markRemoved() const;
    // The folders the unit names: its own, its log's and the data folder.
    void makeFolders() const;
    void write(const QString& executable) const;
    void remove() const;

private:
    BackendLocations locations_;
    std::optional<int> testPort_;
};

}  // namespace zivo::supervision
