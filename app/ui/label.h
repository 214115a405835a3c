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
};

// A wrapped plain text.
QLabel* label(const QString& text, const LabelStyle& style = {}, QWidget* parent = nullptr);

}  // namespace zivo::ui
