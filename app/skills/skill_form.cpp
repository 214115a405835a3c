/*
 * Turns the text of a skill form into lists of phrases and steps, and checks these with the name
 * against the limits in the header. The splitters drop blank pieces, and skillFormError looks only
 * for empty lists, not for blank items, so it expects lists already split this way.
 */
#include "app/skills/skill_form.h"

#include <QRegularExpression>

namespace zivo::skills {

QStringList splitPhrases(const QString& text) {
    static const QRegularExpression separators(QStringLiteral("[,\\n\\r]"));
    static const QRegularExpression quotes(QStringLiteral("[“”\"]"));
    QStringList phrases;
    for (QString piece : text.split(separators)) {
        // Quotes go before trimming, so “ work mode ” gives work mode and a piece of quotes alone
        // is dropped.
        piece = piece.remove(quotes).trimmed();
        if (!piece.isEmpty()) phrases.push_back(piece);
    }
    return phrases;
}

QStringList splitSteps(const QString& text) {
    // A "\r\n" pair splits twice; the empty line between is dropped below.
    static const QRegularExpression lineBreaks(QStringLiteral("[\\n\\r]"));
    QStringList steps;
    for (const QString& line : text.split(lineBreaks)) {
        const QString step = line.trimmed();
        if (!step.isEmpty()) steps.push_back(step);
    }
    return steps;
}

std::optional<QString> skillFormError(const QString& name, const QStringList& phrases, const QStringList& steps) {
    const auto anyLonger = [](const QStringList& items, int limit) {
        return std::any_of(items.begin(), items.end(), [limit](const QString& item) { return item.size() > limit; });
    };
    const QString trimmed = name.trimmed();
    if (trimmed.isEmpty()) return QStringLiteral("Add a name.");
    // Exactly 40 passes. The sentences spell out the limits, so changing a constant means changing
    // its sentence too.
    if (trimmed.size() > kMaxNameLength) return QStringLiteral("Use a shorter name (40 letters or fewer).");
    if (phrases.isEmpty()) return QStringLiteral("Add something to say, like “work mode”.");
    if (phrases.size() > kMaxPhrases) return QStringLiteral("Use 5 phrases or fewer.");
    if (anyLonger(phrases, kMaxPhraseLength)) return QStringLiteral("Use shorter phrases (60 letters or fewer).");
    if (steps.isEmpty()) return QStringLiteral("Add at least one step.");
    if (steps.size() > kMaxSteps) return QStringLiteral("Use 10 steps or fewer.");
    if (anyLonger(steps, kMaxStepLength)) return QStringLiteral("Use shorter steps (200 letters or fewer).");
    return std::nullopt;
}

}  // namespace zivo::skills
