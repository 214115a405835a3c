#pragma once

#include <QColor>
#include <QString>
#include <QToolButton>

class QWidget;

namespace zivo::ui {

// A flat button that shows one glyph of the icon font `family`, in `colour`
// (invalid: the button's text colour). Its tip is its tooltip and its
// accessible name, and its text where the icon font is missing.
QToolButton* iconButton(const QString& family, char16_t glyph, const QString& tip, QColor colour = {},
                        QWidget* parent = nullptr);

// A painted round icon button at a size in pixels: the glyph, a tooltip that is also its accessible name.
class IconButton final : public QToolButton {
public:
    IconButton(char16_t glyph, double iconSize, const QString& tooltip, QWidget* parent = nullptr);
    void setGlyph(char16_t glyph);
    void setColour(QColor colour);
    void setFill(QColor fill, QColor border = {});

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    char16_t glyph_;
    double iconSize_;
    QColor colour_, fill_, border_;
};

}  // namespace zivo::ui
