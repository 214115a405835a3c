#pragma once

#include "app/ui/label.h"
#include "app/ui/workspace_colours.h"

#include <QMargins>
#include <QString>
#include <QWidget>

#include <functional>

class QAbstractButton;
class QCheckBox;
class QLabel;
class QBoxLayout;

namespace zivo::ui {

// Which switch a row shows, and where its title and line sit around it.
enum class SwitchLook {
    // A small box before the title, drawn by the room's style sheet
    // (`switchBoxStyleSheet`); a click on the title flips it too, and the
    // line sits under the whole row, indented past the box.
    box,
    // A check box that carries the title as its own text, the line under it;
    // the line is marked `muted` for the room's style sheet.
    titledBox,
    // A painted `Switch` at the row's end, after a glyph (when given) and the
    // title, which stays on one line, over the line.
    painted,
    // A rounded track (`pillSwitch`) at the row's end, after the title over
    // the line.
    pill,
};

// How a switch row looks: the switch, the object names, the glyph, the
// texts' sizes and colours and the spacing. A title or line size of 0 leaves
// the widget's own font; `painted` and `pill` write them in the rounded font.
struct SwitchRowStyle {
    SwitchLook look = SwitchLook::box;
    // The switch's object name, and the row's.
    QString name = {};
    QString rowName = {};
    // A grey glyph of the icon font before the texts (`painted` and `pill`;
    // 0: none).
    char16_t glyph = 0;
    LabelStyle title = {};
    // In the rooms' soft grey unless a colour is given.
    LabelStyle line = {.colour = QColor::fromRgba(colour::kSoftGrey)};
    QMargins margins = {};
    // Between the row's parts (-1: the style's); between the title and its line.
    int spacing = -1;
    int lineSpacing = 2;
};

// A switch with its title and, when given, a line below it. The switch is
// the caller's to connect; an empty line is not shown.
class SwitchRow final : public QWidget {
public:
    SwitchRow(const QString& title, const QString& line, bool on, const SwitchRowStyle& style,
              QWidget* parent = nullptr);

    QAbstractButton* control() const { return switch_; }
    void setOn(bool on);
    void setLine(const QString& line);
    void setGlyph(char16_t glyph);
    // From now on a click only reports what the user chose; the switch shows
    // what `setOn` says.
    void reportWishes(std::function<void(bool wanted)> onWish);
    // A widget just before the switch, such as a button the setting needs.
    void addBeforeSwitch(QWidget* widget);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    SwitchRowStyle style_;
    QAbstractButton* switch_ = nullptr;
    // The layout the switch sits in, and the one the line goes into.
    QBoxLayout* switchLine_ = nullptr;
    QBoxLayout* lineColumn_ = nullptr;
    QLabel* title_ = nullptr;
    QLabel* glyph_ = nullptr;
    QLabel* line_ = nullptr;
};

// The style-sheet rules that draw the `box` switches of a room: a small
// rounded box, filled in the accent colour while on.
QString switchBoxStyleSheet();

// A switch drawn as a rounded track, green while on, named `name` and read
// aloud as `accessibleName`. A disabled one keeps a hint of its state.
QCheckBox* pillSwitch(const QString& name, const QString& accessibleName, bool on, QWidget* parent = nullptr);

}  // namespace zivo::ui
