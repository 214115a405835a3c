#pragma once

#include <QString>

class QCheckBox;
class QVBoxLayout;
class QWidget;

namespace zivo::ui {

// A switch with its title beside it and, when given, a grey line below it,
// added to `column`. The title wraps in a narrow room and a click on it flips
// the switch too; the switch is named `name` and is the caller's to connect.
QCheckBox* switchRow(const QString& title, const QString& line, bool on, const QString& name, QVBoxLayout* column,
                     QWidget* parent);

// The style-sheet rules that draw the switches of a room: a small rounded
// box, filled in the accent colour while on.
QString switchRowStyle();

// A switch drawn as a rounded track, green while on, named `name` and read
// aloud as `accessibleName`. A disabled one keeps a hint of its state.
QCheckBox* pillSwitch(const QString& name, const QString& accessibleName, bool on, QWidget* parent = nullptr);

}  // namespace zivo::ui
