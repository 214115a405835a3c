/*
 * Turns a path into the file name of the program behind it. A desktop entry is read for its Exec
 * value, which the Exec parser reduces to a program name, while another regular file must be
 * executable to count.
 */
#include "host/front/app_directory.h"

#include "host/front/exec_line.h"
#include "platform/desktop_entry/desktop_entry.h"

#include <QFile>
#include <QFileInfo>

namespace zivo::host::app_directory {

std::optional<QString> identifierAt(const QString& path) {
    const QFileInfo info(path);
    if (!info.isFile()) {
        return std::nullopt;
    }
    // The suffix is tested first, so an entry with its executable bit set is still read.
    if (path.endsWith(QLatin1String(".desktop"))) {
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly)) {
            return std::nullopt;
        }
        const QByteArray text = file.readAll();
        const auto fields =
            platform::readDesktopEntryFields(std::string_view(text.constData(), static_cast<std::size_t>(text.size())));
        return execProgramName(QString::fromStdString(fields.exec));
    }
    return info.isExecutable() ? std::optional(info.fileName()) : std::nullopt;
}

}  // namespace zivo::host::app_directory
