#pragma once

#include <QString>
#include <QTime>

#include <functional>
#include <optional>

class QDialog;
class QWidget;

namespace zivo::ui {

class PickerOverlay;

// How a time dialog looks: its title, the name it and its parts are found
// by ("<name>-dialog", "<name>-edit" for the field, "<name>-ok" and
// "<name>-cancel" for its answers; none when empty), whether a dialog of its
// own answers with the sheets' own buttons or the platform's, and whether
// the time reads 1 to 12 with AM or PM (else 00 to 23).
struct TimeDialogStyle {
    QString title = {};
    QString name = {};
    bool sheetAnswers = false;
    bool twelveHour = false;
};

// A dialog that asks for a time of day, built over `over` but not shown: the
// caller runs or opens it and then reads `pickedTime`.
QDialog* timeDialog(QWidget* over, QTime current, const TimeDialogStyle& style);
QTime pickedTime(const QDialog* dialog);

// Asks for a time of day in a small modal dialog over `over`, titled
// `title`: the chosen time, or none when the user cancels.
std::optional<QTime> askTimeInDialog(QWidget* over, const QString& title, QTime current);

// The same question inside the window of `host`, over a scrim
// (`PickerOverlay`): it answers once through `onClosed`, none when
// cancelled, with its own Cancel and OK.
PickerOverlay* askTimeOver(QWidget* host, QTime current, const TimeDialogStyle& style,
                           std::function<void(std::optional<QTime>)> onClosed);

}  // namespace zivo::ui
