#pragma once

#include <QColor>
#include <QFont>
#include <QSizeF>
#include <QString>
#include <QTextLayout>

#include <limits>

class QPainter;

namespace zivo::buddy::paint {

// How a text is set: a pixel size in the canvas's units, a weight, a line
// height as a multiple of the size, a colour; lines centred; the default
// font family of the text engine.
struct TextStyle {
    int size = 14;
    QFont::Weight weight = QFont::Normal;
    double lineHeight = 1.0;
    QColor color = Qt::black;
};

// A text laid out once as plain text, never as rich text: whatever the user
// wrote is shown as written. Lines wrap at `maxWidth`; with `maxLines` above
// 0 the text stops after that many lines and the last one ends in "…". Keep
// one per text and draw it every frame: laying out is the expensive part.
class PlainTextLayout {
public:
    static constexpr double kUnbounded = std::numeric_limits<double>::infinity();

    PlainTextLayout(const QString& text, const TextStyle& style, double maxWidth = kUnbounded, int maxLines = 0);
    PlainTextLayout(const PlainTextLayout&) = delete;
    PlainTextLayout& operator=(const PlainTextLayout&) = delete;

    // The width of the longest line and the height of all lines.
    QSizeF size() const { return size_; }
    int lineCount() const { return layout_.lineCount(); }
    // The text had more lines than `maxLines` and was cut.
    bool exceededMaxLines() const { return exceeded_; }
    const TextStyle& style() const { return style_; }
    // The text as it is shown (cut and ended with "…" when it exceeded).
    QString shownText() const { return layout_.text(); }
    // The scale that brings the widest line within `width`; 1 when it fits.
    double scaleToFit(double width) const { return size_.width() > width ? width / size_.width() : 1.0; }

    // Draws the lines centred on `centre`.
    void drawCentred(QPainter& canvas, QPointF centre) const;

private:
    void layOut(double maxWidth, int maxLines);

    TextStyle style_;
    QTextLayout layout_;
    QSizeF size_;
    bool exceeded_ = false;
};

// The advance of the longest word of `text` set in `style`: a layout at least
// this wide breaks no word.
double widestWord(const QString& text, const TextStyle& style);

}  // namespace zivo::buddy::paint
