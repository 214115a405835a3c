/*
 * Turns a workflow's name into a path directly inside the workflows folder, refusing names that
 * are not plain file names.
 */
#include "host/services/desktop_control/rules/workflows.h"

#include "host/services/desktop_control/rules/graphemes.h"

namespace zivo::host::desktop_control {

std::optional<QString> workflowProgramPath(const QString& name, const QString& workflowsFolder) {
    // Refusing a leading dot also rules out "." and "..", and an empty folder is refused because
    // the path would then start at the root.
    if (name.trimmed().isEmpty() || name.startsWith(QLatin1Char('.')) || name.contains(QLatin1Char('/')) ||
        name.contains(QChar(u'\0')) || graphemeCount(name) > kWorkflowNameLimit || workflowsFolder.isEmpty()) {
        return std::nullopt;
    }
    return workflowsFolder + QLatin1Char('/') + name;
}

QString workflowsFolderIn(const QString& configHome) {
    return configHome + QStringLiteral("/Zivo/workflows");
}

}  // namespace zivo::host::desktop_control
