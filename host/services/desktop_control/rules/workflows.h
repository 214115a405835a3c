#pragma once

#include <QString>

#include <optional>

namespace zivo::host::desktop_control {

// The longest workflow name, in user-perceived characters.
inline constexpr qsizetype kWorkflowNameLimit = 100;

// The program a workflow name stands for in the workflows folder: the name
// must be exactly a file name there (not blank, no "/", no leading ".", no
// NUL, at most the limit), so no name reaches outside the folder. None
// otherwise; whether the file exists is the caller's to check.
std::optional<QString> workflowProgramPath(const QString& name, const QString& workflowsFolder);

// $XDG_CONFIG_HOME/Zivo/workflows, from the config home given.
QString workflowsFolderIn(const QString& configHome);

}  // namespace zivo::host::desktop_control
