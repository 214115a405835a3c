#pragma once

// Small pieces both screens build from.

#include "app/ui/switch_row.h"
#include "app/ui/zivo_theme.h"

#include <QLabel>
#include <QPushButton>

namespace zivo::my_buddy {

// A label in the muted colour of the theme.
QLabel* mutedLabel(const QString& text, const ui::ZivoTheme& theme);

// A tappable row: a title with a subtitle below it and an optional trailing
// text; its labels are its children, so they read as they show.
class RowButton : public QPushButton {
    Q_OBJECT
public:
    RowButton(const QString& name, const ui::ZivoTheme& theme, QWidget* parent = nullptr);

    void setLines(const QString& title, const QString& subtitle);
    QLabel* title() const { return title_; }
    QLabel* subtitle() const { return subtitle_; }

    QSize sizeHint() const override;
    // As narrow as its lines wrapped, not as a push button's whole text.
    QSize minimumSizeHint() const override;

private:
    QLabel* title_;
    QLabel* subtitle_;
};

// The screens' switch rows: a check box carrying its title, named `name`,
// and a muted line under it.
ui::SwitchRowStyle toggleStyle(const QString& name, const ui::ZivoTheme& theme);

// The style sheet of both screens.
QString screenStyleSheet(const ui::ZivoTheme& theme);

}  // namespace zivo::my_buddy
