/*
 * Builds text and glyph labels and changes their text and colour afterwards. `label` stores the
 * line height as a property of the widget, and `setLabelText` reads it back to choose between
 * plain and rich text, so a later change of text keeps the spacing without the style at hand.
 * Colour goes through the label's style sheet, the font through `setFont`.
 */
#include "app/ui/label.h"

#include "app/ui/fonts.h"
#include "app/ui/sheet_widgets.h"

#include <QLabel>

namespace zivo::ui {

QLabel* label(const QString& text, const LabelStyle& style, QWidget* parent) {
    auto* label = new QLabel(parent);
    label->setWordWrap(style.wraps);
    // Must come before `setLabelText`, which reads it; otherwise the first text would be set as
    // plain.
    label->setProperty("lineHeight", style.lineHeight);
    setLabelText(label, text);
    if (style.rounded) {
        label->setFont(roundedFont(style.pixelSize, style.weight));
    } else if (style.pixelSize > 0 || style.weight != QFont::Normal) {
        QFont font = label->font();
        if (style.pixelSize > 0) font.setPixelSize(style.pixelSize);
        font.setWeight(QFont::Weight(style.weight));
        label->setFont(font);
    }
    setLabelColour(label, style.colour);
    if (!style.name.isEmpty()) label->setObjectName(style.name);
    if (style.mostLines > 0) {
        // Measured after the font is set, as the line spacing depends on it. With a spacing of 17,
        // two lines allow 36 pixels.
        label->setMaximumHeight(label->fontMetrics().lineSpacing() * style.mostLines + 2);
        // Ignored across, so a long text does not widen the layout and the label takes the width
        // it is given.
        label->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Maximum);
        label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    }
    return label;
}

void setLabelText(QLabel* label, const QString& text) {
    label->setProperty("plain", text);
    const double lineHeight = label->property("lineHeight").toDouble();
    // A label without the property reads as 0 and so gets plain text too.
    if (lineHeight <= 1.0) {
        label->setTextFormat(Qt::PlainText);
        label->setText(text);
        return;
    }
    // A screen reader reads the sentence, not the markup around it.
    label->setAccessibleName(text);
    label->setTextFormat(Qt::RichText);
    // Escaped before the line breaks go in, or the `<br>` tags would be escaped and shown as text.
    QString html = text.toHtmlEscaped();
    html.replace(QLatin1Char('\n'), QStringLiteral("<br>"));
    // The text is filled in last, so a "%1" within it is not taken for a placeholder. A line
    // height of 1.4 becomes 140%.
    label->setText(QStringLiteral("<div style=\"line-height: %1%;\">%2</div>").arg(qRound(lineHeight * 100)).arg(html));
}

void setLabelColour(QLabel* label, QColor colour) {
    QString sheet;
    // The short form has no alpha, so a translucent colour is written with its alpha in front.
    if (colour.isValid())
        sheet = QStringLiteral("color: %1").arg(colour.name(colour.alpha() == 255 ? QColor::HexRgb : QColor::HexArgb));
    if (label->styleSheet() != sheet) label->setStyleSheet(sheet);
}

QLabel* glyphLabel(char16_t glyph, const GlyphStyle& style, QWidget* parent) {
    auto* label = new QLabel(parent);
    if (style.picture) {
        const int side = qRound(style.size);
        label->setPixmap(glyphIcon(materialIconFamily(), glyph, style.colour, side).pixmap(side, side));
        label->setFixedSize(side, side);
        return label;
    }
    label->setText(QString(QChar(glyph)));
    const QFont font = iconFont(style.size);
    label->setFont(font);
    // The font's own pixel size, already rounded and at least 1, so the square matches the glyph:
    // 17.6 gives 18.
    label->setFixedSize(font.pixelSize(), font.pixelSize());
    label->setAlignment(Qt::AlignCenter);
    setLabelColour(label, style.colour);
    label->setAccessibleName(QString());
    return label;
}

}  // namespace zivo::ui
