#pragma once

#include "app/ui/fonts.h"

#include <QColor>
#include <QString>
#include <QToolButton>

class QWidget;

namespace zivo::ui {

// How an icon button looks. Round: painted here, the glyph over an optional
// round fill with a hover shade and the focus ring, the glyph's size and 12
// pixels more on each side together, with a pointing hand. Flat: the
// platform's tool button, raised under the pointer, the glyph drawn as its
// icon; where the icon font is missing it shows its tip as text.
struct IconButtonStyle {
    bool flat = false;
    // The glyph's size in pixels.
    double glyphSize = 18;
    // Invalid: the palette's text colour.
    QColor colour = {};
    // Round only: the fill and its rim (invalid: none).
    QColor fill = {};
    QColor border = {};
    // The icon font the glyph is drawn in.
    QString family = materialIconFamily();
};

// A button that shows one glyph of the icon font; its tip is its tooltip and
// its accessible name.
class IconButton final : public QToolButton {
public:
    IconButton(char16_t glyph, const QString& tip, const IconButtonStyle& style = {}, QWidget* parent = nullptr);
    void setGlyph(char16_t glyph);
    void setColour(QColor colour);
    void setFill(QColor fill, QColor border = {});

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    // A flat button's icon, drawn again after its glyph or colour changed.
    void drawIcon();

    char16_t glyph_;
    IconButtonStyle style_;
};

}  // namespace zivo::ui
