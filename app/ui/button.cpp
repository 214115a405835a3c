/*
 * Builds push buttons from a ButtonStyle. A glyph without a colour of its own gets a button class
 * that follows the palette; with a fixed colour, or with no glyph to show, a plain QPushButton is
 * enough. Properties and fonts are set first and the button's own style sheet last.
 */
#include "app/ui/button.h"

#include "app/ui/fonts.h"

#include <QEvent>
#include <QPushButton>

namespace zivo::ui {

namespace {

// A button whose glyph is drawn in its text colour: drawn again whenever its
// palette changes, since a button is often made before it joins the themed
// window whose colours it then takes (dark text on a dark button otherwise).
class TextColouredGlyphButton final : public QPushButton {
public:
    TextColouredGlyphButton(const QString& text, char16_t glyph, int size, WhenDisabled whenDisabled, QWidget* parent)
        : QPushButton(text, parent), glyph_(glyph), size_(size), whenDisabled_(whenDisabled) {
        drawGlyph();
    }

protected:
    void changeEvent(QEvent* event) override {
        QPushButton::changeEvent(event);
        // A style change can bring another palette colour as well; drawGlyph itself decides
        // whether anything has to be redrawn.
        if (event->type() == QEvent::PaletteChange || event->type() == QEvent::StyleChange) drawGlyph();
    }

private:
    void drawGlyph() {
        const QColor colour = palette().color(QPalette::ButtonText);
        // Skips the work when the colour is the same. drawn_ starts as an invalid colour, so the
        // constructor's call gets through and draws the first icon.
        if (colour == drawn_) return;
        drawn_ = colour;
        setIcon(glyphIcon(materialIconFamily(), glyph_, colour, size_, whenDisabled_));
    }

    char16_t glyph_;
    int size_;
    WhenDisabled whenDisabled_;
    QColor drawn_;
};

}  // namespace

QPushButton* button(const QString& text, const ButtonStyle& style, QWidget* parent) {
    // Without the icon font the button shows its text alone, even when the style names a glyph.
    const bool glyph = style.glyph != 0 && !materialIconFamily().isEmpty();
    const int glyphSize = style.iconSize > 0 ? style.iconSize : 18;
    QPushButton* button = glyph && !style.iconColour.isValid()
                              ? new TextColouredGlyphButton(text, style.glyph, glyphSize, style.whenDisabled, parent)
                              : new QPushButton(text, parent);
    if (!style.name.isEmpty()) button->setObjectName(style.name);
    if (style.textIsName) button->setAccessibleName(text);
    // A dynamic property that style sheets can select on, as [filled="true"].
    if (style.kind == ButtonKind::filled) button->setProperty("filled", true);
    if (style.kind == ButtonKind::text) {
        button->setFlat(true);
        button->setProperty("flat", true);
    }
    if (style.pointingHand) button->setCursor(Qt::PointingHandCursor);
    if (style.fontSize > 0) button->setFont(roundedFont(style.fontSize, QFont::DemiBold));
    if (glyph) {
        // The glyph-drawing class has already set its icon by now; only a fixed colour still needs
        // one.
        if (style.iconColour.isValid())
            button->setIcon(
                glyphIcon(materialIconFamily(), style.glyph, style.iconColour, glyphSize, style.whenDisabled));
        if (style.iconSize > 0) button->setIconSize(QSize(style.iconSize, style.iconSize));
    }
    // Qt does not match selectors again when a property changes later, so the properties above are
    // set before the sheet.
    if (!style.sheet.isEmpty()) button->setStyleSheet(style.sheet);
    return button;
}

}  // namespace zivo::ui
