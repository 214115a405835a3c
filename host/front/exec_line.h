#pragma once

#include <QString>
#include <QStringList>

#include <optional>

namespace zivo::host {

// The program and arguments a desktop entry's Exec= line starts, with
// `target` (a path or an address; empty: none) in place of its file and URL
// field codes and the other field codes left out. Quoted arguments keep their
// spaces. None for an empty line or unbalanced quotes. No shell is involved.
std::optional<QStringList> execArguments(const QString& exec, const QString& target);

// The command an Exec= line runs past `env` and its variable settings, field
// codes left out; its first word is the program. None when it runs nothing.
std::optional<QStringList> execCommand(const QString& exec);

// The file name of the program an Exec= line runs (past `env` and its
// variable settings): how a running app and its entry are told apart when
// something steps aside for it. None when the line runs nothing.
std::optional<QString> execProgramName(const QString& exec);

}  // namespace zivo::host
