/*
 * Keeps the service's state on disk as two files: the unit, and a marker that says the user
 * removed the helper. Both are judged by existence alone, and makeFolders prepares the folders
 * that the unit, the log and the marker need, so it belongs before write.
 */
#include "app/supervision/backend_unit_files.h"

#include "app/supervision/backend_unit.h"
#include "app/supervision/file_writes.h"

#include <QFile>
#include <QFileInfo>

#include <stdexcept>

namespace zivo::supervision {

BackendUnitFiles::BackendUnitFiles(BackendLocations locations, std::optional<int> testPort)
    : locations_(std::move(locations)), testPort_(testPort) {}

bool BackendUnitFiles::installed() const {
    return QFileInfo::exists(locations_.unitPath);
}

bool BackendUnitFiles::removedByUser() const {
    return QFileInfo::exists(locations_.removedMarker);
}

void BackendUnitFiles::clearRemoved() const {
    // Removing a file that does not exist reports failure, so the marker is looked for first and
    // its absence is no error.
    if (removedByUser() && !QFile::remove(locations_.removedMarker))
        throw std::runtime_error("cannot delete the removed marker");
}

void BackendUnitFiles::markRemoved() const {
    makeFolder(locations_.supportDir);
    replaceFile(locations_.removedMarker, QByteArrayLiteral("Removed in Zivo Settings.\n"));
}

void BackendUnitFiles::makeFolders() const {
    makeFolder(QFileInfo(locations_.logPath).path());
    makeFolder(QFileInfo(locations_.unitPath).path());
    makeFolder(locations_.supportDir);
}

void BackendUnitFiles::write(const QString& executable) const {
    // The text is built before the file is touched, so a refused path leaves an existing unit as
    // it was.
    const auto text = backendUnitText(locations_.supportDir, executable, locations_.logPath, testPort_);
    if (!text) throw std::runtime_error("a path of the service holds a control character");
    replaceFile(locations_.unitPath, text->toUtf8());
}

void BackendUnitFiles::remove() const {
    QFile::remove(locations_.unitPath);
}

}  // namespace zivo::supervision
