/*
 * Shows a parsed sentence as rich text. The constructor turns the highlight spans into escaped
 * HTML once and loads it into a QTextDocument; after that the widget just measures and draws that
 * document. Measuring and painting share its text width, so each sets the width it needs before it
 * reads or draws anything.
 */
#include "app/reminders/views/highlighted_input.h"

#include "app/reminders/wording/draft_wording.h"
#include "app/ui/workspace_colours.h"

#include <QAbstractTextDocumentLayout>
#include <QPainter>
#include <QTextOption>

namespace zivo::reminders {
namespace {

QColor kindColour(ParsedPartKind kind) {
    switch (kind) {
        case ParsedPartKind::relative:
            return QColor::fromRgb(ui::colour::kBrandStart);
        case ParsedPartKind::repeat:
            return QColor::fromRgb(ui::colour::kBrandEnd);
        case ParsedPartKind::time:
            return QColor::fromRgb(ui::colour::kBrandMid);
        case ParsedPartKind::date:
            return QColor::fromRgb(0xE59A12);
        case ParsedPartKind::filler:
            break;
    }
    // Reached for filler, with an invalid colour; the constructor deals with filler before it asks
    // for a kind's colour.
    return {};
}

QString css(const QColor& colour) {
    // QColor::name() leaves out alpha, so a translucent colour is written as rgba: 0xE59A12 at
    // 0.22 becomes rgba(229,154,18,0.22), while the opaque one stays #e59a12.
    return colour.alpha() == 255 ? colour.name()
                                 : QStringLiteral("rgba(%1,%2,%3,%4)")
                                       .arg(colour.red())
                                       .arg(colour.green())
                                       .arg(colour.blue())
                                       .arg(colour.alphaF(), 0, 'f', 2);
}

}  // namespace

HighlightedInput::HighlightedInput(const ParsedReminder& parsed, const ui::ZivoTheme& theme, QWidget* parent)
    : QWidget(parent) {
    setObjectName(QStringLiteral("highlighted-input"));
    const bool dark = theme.brightness == ui::Brightness::dark;
    QString html;
    for (const HighlightSpan& span : highlightSpans(parsed)) {
        const QString text = span.text.toHtmlEscaped();
        if (!span.kind) {
            html += text;
        } else if (*span.kind == ParsedPartKind::filler) {
            // Colour and text go in through one arg() call. With chained calls, a "%1" typed in
            // the sentence would be taken for a placeholder.
            html += QStringLiteral("<span style=\"color:%1\">%2</span>").arg(css(theme.scheme.outline), text);
        } else {
            QColor background = kindColour(*span.kind);
            background.setAlphaF(0.22f);
            html += QStringLiteral("<span style=\"font-weight:900; color:%1; background-color:%2\">%3</span>")
                        .arg(css(dark ? QColor(Qt::white) : kindColour(*span.kind)), css(background), text);
        }
    }
    QFont f = font();
    f.setPixelSize(16);
    f.setWeight(QFont::DemiBold);
    document_.setDefaultFont(f);
    // Has to come before setHtml(): a default style sheet does not affect content already in the
    // document.
    document_.setDefaultStyleSheet(QStringLiteral("body { color: %1; }").arg(css(theme.scheme.onSurface)));
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    document_.setDefaultTextOption(option);
    document_.setDocumentMargin(0);
    document_.setHtml(QStringLiteral("<body>") + html + QStringLiteral("</body>"));
    setAccessibleName(highlightedInputLabel(parsed));
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
}

int HighlightedInput::heightForWidth(int width) const {
    // Changes the shared document even though the method is const, which is why document_ is
    // mutable.
    document_.setTextWidth(width);
    return int(std::ceil(document_.size().height()));
}

QSize HighlightedInput::sizeHint() const {
    return {320, heightForWidth(320)};
}

void HighlightedInput::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    // A size query may have left the document at another width, such as the 40 of
    // minimumSizeHint(), so the real width is set again before drawing.
    document_.setTextWidth(width());
    QAbstractTextDocumentLayout::PaintContext context;
    context.palette.setColor(QPalette::Text, palette().color(QPalette::WindowText));
    document_.documentLayout()->draw(&painter, context);
}

}  // namespace zivo::reminders
