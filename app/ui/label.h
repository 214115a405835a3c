#pragma once

#include <QColor>
#include <QFont>
#include <QString>

class QLabel;
class QWidget;

namespace zivo::ui {

// How a kit label looks. A size of 0 and the normal weight leave the
// widget's own font alone, so a room's style sheet still sets it.
struct LabelStyle {
    int pixelSize = 0;
    int weight = QFont::Normal;
    // Invalid: the palette's text colour.
    QColor colour = {};
    // The object name tools and style sheets find the label by.
    QString name = {};
    // The rounded font at the size and weight instead of the widget's own.
    bool rounded = false;
    // False: one line, however long.
    bool wraps = true;
    // Above 0: at most this many wrapped lines; what does not fit is cut.
    int mostLines = 0;
    // Above 1: wrapped lines this far apart, as a factor of the font's own
    // spacing (the label then shows its text as rich text).
    double lineHeight = 1.0;
};

// A plain text, wrapped unless the style says otherwise. The text itself
// stays in the property "plain" for tools that read a screen, whatever
// markup spaces its lines; `setLabelText` changes both.
QLabel* label(const QString& text, const LabelStyle& style = {}, QWidget* parent = nullptr);
void setLabelText(QLabel* label, const QString& text);

// Colours a label's text (invalid: the palette's again). Setting a style
// sheet restyles the label even when it is the same, and panels set their
// colours on every refresh, so an unchanged colour is left alone.
void setLabelColour(QLabel* label, QColor colour);

// How a glyph label looks.
struct GlyphStyle {
    // The side of the glyph's square, in pixels.
    double size = 18;
    // Invalid: the palette's text colour.
    QColor colour = {};
    // Drawn once into a picture, taken from one drawn at twice the size for
    // sharp 2x screens (the settings sheets' glyphs), rather than as the
    // label's text, which a later `setText` or `setLabelColour` changes.
    bool picture = false;
};

// A glyph of the icon font in a square of its size; assistive technology
// passes over it.
QLabel* glyphLabel(char16_t glyph, const GlyphStyle& style = {}, QWidget* parent = nullptr);

}  // namespace zivo::ui
