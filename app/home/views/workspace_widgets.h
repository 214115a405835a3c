#pragma once

#include "app/ui/zivo_theme.h"

#include <QAbstractButton>
#include <QIcon>
#include <QLabel>
#include <QPushButton>
#include <QToolButton>

#include <functional>

namespace zivo::home {

// The rounded font at a size and weight.
QFont roundedFont(double size, int weight = QFont::Normal);

// A glyph of the icon font.
QLabel* iconLabel(char16_t glyph, double size, QColor colour, QWidget* parent = nullptr);
// One line or a wrapped text in the rounded font; an invalid colour follows
// the theme's text colour.
QLabel* textLabel(const QString& text, double size, int weight = QFont::Normal, QColor colour = {},
                  QWidget* parent = nullptr);
void setLabelColour(QLabel* label, QColor colour);

// A section that opens and closes on its title row.
class Collapsible final : public QWidget {
public:
    Collapsible(char16_t glyph, const QString& title, QWidget* body, int gapBelowTitle, QWidget* parent = nullptr);
    void setOpen(bool open);
    bool isOpen() const;
    // Told each time the section opens (true) or closes (false).
    void setOnOpenChanged(std::function<void(bool)> onOpenChanged) { onOpenChanged_ = std::move(onOpenChanged); }

private:
    QWidget* body_;
    QLabel* arrow_;
    std::function<void(bool)> onOpenChanged_;
};

// A text button in the primary colour with an icon before its text.
QPushButton* textButton(char16_t glyph, double iconSize, const QString& text, double textSize,
                        QWidget* parent = nullptr);
// A stadium button filled with the primary colour.
QPushButton* filledButton(char16_t glyph, double iconSize, const QString& text, QWidget* parent = nullptr);
// A stadium button with an outline.
QPushButton* outlinedButton(char16_t glyph, double iconSize, const QString& text, QWidget* parent = nullptr);

// A glyph of the icon font as an icon for buttons.
QIcon glyphIcon(char16_t glyph, double size, QColor colour);

}  // namespace zivo::home
