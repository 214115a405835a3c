#include "app/buddy/paint/plain_text.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QRegularExpression>
#include <QTextLine>
#include <QTextOption>

#include <algorithm>
#include <cmath>

namespace zivo::buddy::paint {
namespace {

QFont fontOf(const TextStyle& style) {
    QFont font;
    font.setPixelSize(std::max(1, style.size));
    font.setWeight(style.weight);
    // Unhinted outlines keep the same advances at every scale the buddy is
    // drawn at.
    font.setHintingPreference(QFont::PreferNoHinting);
    return font;
}

// Line breaks the user typed become the layout's own line separators; every
// other character stays as it is.
// Wide enough that only the user's own line breaks end a line.
constexpr double kNoWrap = 1e6;

QString plain(QString text) {
    text.replace(QStringLiteral("\r\n"), QString(QChar::LineSeparator));
    text.replace(QChar('\n'), QChar::LineSeparator);
    text.replace(QChar('\r'), QChar::LineSeparator);
    return text;
}

}  // namespace

PlainTextLayout::PlainTextLayout(const QString& text, const TextStyle& style, double maxWidth, int maxLines)
    : style_(style), layout_(plain(text), fontOf(style)) {
    // Centred by hand when drawn; left alignment keeps line.x() at 0.
    QTextOption option(Qt::AlignLeft);
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    option.setTextDirection(Qt::LeftToRight);
    layout_.setTextOption(option);
    layout_.setCacheEnabled(true);
    if (!(maxWidth > 0)) maxWidth = kUnbounded;
    // One line past the allowed ones tells that the text goes on; a long
    // text is never laid out further than that.
    layOut(maxWidth, maxLines > 0 ? maxLines + 1 : 0);
    if (maxLines > 0 && layout_.lineCount() > maxLines) {
        exceeded_ = true;
        // Keep the lines before the last one allowed, then as much of the
        // rest as fits on that line with "…" after it.
        const QTextLine last = layout_.lineAt(maxLines - 1);
        const QString shown = layout_.text();
        QString rest = shown.mid(last.textStart());
        const int hardBreak = rest.indexOf(QChar::LineSeparator);
        if (hardBreak >= 0) rest.truncate(hardBreak);
        const QFontMetricsF metrics(layout_.font());
        const QString ellipsis(QChar(0x2026));
        QString ending = rest + ellipsis;
        if (std::isfinite(maxWidth) && metrics.horizontalAdvance(ending) > maxWidth)
            ending = metrics.elidedText(ending, Qt::ElideRight, maxWidth);
        layout_.setText(shown.left(last.textStart()) + ending);
        // Rounding in the metrics could still push a word onto one more
        // line; only the allowed lines are kept.
        layOut(maxWidth, maxLines);
    }
}

void PlainTextLayout::layOut(double maxWidth, int maxLines) {
    const QFontMetricsF metrics(layout_.font());
    const double lineHeight = style_.size * style_.lineHeight;
    // The glyphs take the share of the line that their ascent has of the
    // font's height, as the extra height is spread above and below.
    const double glyphs = metrics.ascent() + metrics.descent();
    const double ascent = glyphs > 0 ? metrics.ascent() * lineHeight / glyphs : metrics.ascent();
    layout_.beginLayout();
    double widest = 0;
    int lines = 0;
    for (;;) {
        if (maxLines > 0 && lines == maxLines) break;
        QTextLine line = layout_.createLine();
        if (!line.isValid()) break;
        line.setLineWidth(std::isfinite(maxWidth) ? maxWidth : kNoWrap);
        widest = std::max(widest, line.naturalTextWidth());
        // Positioned by its top; the baseline then sits `ascent` lower.
        line.setPosition(QPointF(0, lines * lineHeight + ascent - line.ascent()));
        ++lines;
    }
    layout_.endLayout();
    size_ = QSizeF(widest, lines * lineHeight);
}

double widestWord(const QString& text, const TextStyle& style) {
    const QFontMetricsF metrics(fontOf(style));
    double widest = 0;
    for (const QString& word : text.split(QRegularExpression(QStringLiteral("\\s+")), Qt::SkipEmptyParts))
        widest = std::max(widest, metrics.horizontalAdvance(word));
    return widest;
}

void PlainTextLayout::drawCentred(QPainter& canvas, QPointF centre) const {
    canvas.save();
    canvas.setPen(style_.color);
    const QPointF topLeft = centre - QPointF(0, size_.height() / 2);
    for (int i = 0; i < layout_.lineCount(); ++i) {
        const QTextLine line = layout_.lineAt(i);
        // Each line centred on its own about the centre's x.
        line.draw(&canvas, topLeft - QPointF(line.naturalTextWidth() / 2, 0));
    }
    canvas.restore();
}

}  // namespace zivo::buddy::paint
