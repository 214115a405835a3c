/*
 * Tells whether a process belongs to a systemd unit by searching its control-group text for the
 * unit's name as a whole path folder.
 */
#include "app/supervision/service_process.h"

#include <QFile>

namespace zivo::supervision {

bool cgroupInUnit(const QString& cgroupText, const QString& unitName) {
    if (unitName.isEmpty()) return false;
    // Lines "ID:CONTROLLERS:PATH"; the unit is one folder of the path.
    for (const QString& line : cgroupText.split(u'\n', Qt::SkipEmptyParts)) {
        // Field 2 runs to the line's end, so a path that contains colons itself stays whole.
        const QString path = line.section(u':', 2);
        if (path.split(u'/', Qt::SkipEmptyParts).contains(unitName)) return true;
    }
    return false;
}

bool processInUnitOnThisMachine(qint64 pid, const QString& unitName) {
    if (pid <= 0) return false;
    QFile file(QStringLiteral("/proc/%1/cgroup").arg(pid));
    if (!file.open(QIODevice::ReadOnly)) return false;
    return cgroupInUnit(QString::fromUtf8(file.readAll()), unitName);
}

}  // namespace zivo::supervision
