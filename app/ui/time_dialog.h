#pragma once

#include <QString>
#include <QTime>

#include <optional>

class QWidget;

namespace zivo::ui {

// Asks for a time of day (24-hour) in a small modal dialog over `over`,
// titled `title`: the chosen time, or none when the user cancels.
std::optional<QTime> askTimeInDialog(QWidget* over, const QString& title, QTime current);

}  // namespace zivo::ui
