/*
 * Builds the one-line captions of the voice HUD: controlCaption picks the words and the mark, and
 * shortLine cuts the words to length.
 */
#include "app/assistant/control_caption.h"

#include <QRegularExpression>
#include <QTextBoundaryFinder>

namespace zivo::assistant {

QString shortLine(const QString& text, int limit) {
    static const QRegularExpression space(QStringLiteral("\\s+"));
    const QString line = QString(text).replace(space, QStringLiteral(" ")).trimmed();
    QTextBoundaryFinder graphemes(QTextBoundaryFinder::Grapheme, line);
    int count = 0;
    qsizetype cutAt = 0;
    while (graphemes.toNextBoundary() >= 0) {
        ++count;
        // The cut is noted in passing but used just when the text proves too long: with limit 50,
        // 50 characters stay whole, while 51 become the first 49 and "…".
        if (count == limit - 1) cutAt = graphemes.position();
        if (count > limit) return line.left(cutAt).trimmed() + QStringLiteral("…");
    }
    return line;
}

QString controlCaption(bool success, const QString& reply, const Json& action) {
    const QString mark = success ? QStringLiteral("✓") : QStringLiteral("✗");
    // The object check has to come first, since value() throws on other JSON types.
    if (success && action.is_object() && action.value("kind", Json()) == Json("type_text")) {
        const auto text = action.find("text");
        // A blank or missing text falls through to the reply, so the caption has no empty quotes.
        if (text != action.end() && text->is_string() && !json::toQString(*text).trimmed().isEmpty()) {
            return mark + QStringLiteral(" Typed “") + shortLine(json::toQString(*text), 50) + QStringLiteral("”");
        }
    }
    return mark + QStringLiteral(" ") + shortLine(reply, 60);
}

}  // namespace zivo::assistant
