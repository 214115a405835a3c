#pragma once

#include <QString>
#include <QTime>

#include <optional>

class QDialog;
class QWidget;

namespace zivo::ui {

// How a time dialog looks: its title, the name it and its parts are found
// by ("<name>-dialog", "<name>-edit" for the field, "<name>-ok" and
// "<name>-cancel" for its answers; none when empty), and whether it answers
// with the sheets' own buttons or the platform's.
struct TimeDialogStyle {
    QString title = {};
    QString name = {};
    bool sheetAnswers = false;
};

// A dialog that asks for a time of day (24-hour), built over `over` but not
// shown: the caller runs or opens it and then reads `pickedTime`.
QDialog* timeDialog(QWidget* over, QTime current, const TimeDialogStyle& style);
QTime pickedTime(const QDialog* dialog);

// Asks for a time of day in a small modal dialog over `over`, titled
// `title`: the chosen time, or none when the user cancels.
std::optional<QTime> askTimeInDialog(QWidget* over, const QString& title, QTime current);

}  // namespace zivo::ui
