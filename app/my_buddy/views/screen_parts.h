#pragma once

// Small pieces both screens build from.

#include "app/desktop_theme/zivo_theme.h"

#include <QLabel>
#include <QPushButton>

class QCheckBox;

namespace zivo::my_buddy {

// A label in the muted colour of the theme.
QLabel* mutedLabel(const QString& text, const desktop_theme::ZivoTheme& theme);

// A tappable row: a title with a subtitle below it and an optional trailing
// text; its labels are its children, so they read as they show.
class RowButton : public QPushButton {
    Q_OBJECT
public:
    RowButton(const QString& name, const desktop_theme::ZivoTheme& theme, QWidget* parent = nullptr);

    void setLines(const QString& title, const QString& subtitle);
    QLabel* title() const { return title_; }
    QLabel* subtitle() const { return subtitle_; }

    QSize sizeHint() const override;

private:
    QLabel* title_;
    QLabel* subtitle_;
};

// A switch with its title and, when given, a muted subtitle under it.
QWidget* switchRow(QCheckBox* toggle, const QString& subtitle, const desktop_theme::ZivoTheme& theme);

// The style sheet of both screens.
QString screenStyleSheet(const desktop_theme::ZivoTheme& theme);

}  // namespace zivo::my_buddy
