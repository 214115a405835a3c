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
};

// A plain text, wrapped unless the style says otherwise.
QLabel* label(const QString& text, const LabelStyle& style = {}, QWidget* parent = nullptr);

// Colours a label's text (invalid: the palette's again). Setting a style
// sheet restyles the label even when it is the same, and panels set their
// colours on every refresh, so an unchanged colour is left alone.
void setLabelColour(QLabel* label, QColor colour);

// A glyph of the icon font as a label's text, centred in a square of the
// glyph's size; assistive technology passes over it.
QLabel* iconLabel(char16_t glyph, double size, QColor colour, QWidget* parent = nullptr);

}  // namespace zivo::ui
