/*
 * Stores the outcome of one parse and renders it as a log line or as JSON. The constructor moves
 * its arguments in without checking them, so the ascending order of the parts and the uniqueness
 * of the assumptions must be settled by the caller. Both renderings walk the same lists and use
 * the same kind and assumption names, so changing a name changes the logs and the JSON together.
 */
#include "app/reminders/parser/parsed_reminder.h"

#include <QStringList>

namespace zivo::reminders {

ParsedReminder::ParsedReminder(QString text, QString title, std::optional<LocalDateTime> when, Repeat repeat,
                               double confidence, QList<ParsedPart> parts, QList<ParseAssumption> assumptions,
                               bool hasDate, bool isAlarm)
    : text_(std::move(text)),
      title_(std::move(title)),
      when_(when),
      repeat_(std::move(repeat)),
      confidence_(confidence),
      parts_(std::move(parts)),
      assumptions_(std::move(assumptions)),
      hasDate_(hasDate),
      isAlarm_(isAlarm) {}

// Builds a new list on each call; the parts keep their relative order, so the result ascends by
// start whenever parts_ does.
QList<ParsedPart> ParsedReminder::highlights() const {
    QList<ParsedPart> shown;
    for (const ParsedPart& part : parts_) {
        if (part.kind != ParsedPartKind::filler) {
            shown.append(part);
        }
    }
    return shown;
}

QString ParsedReminder::toString() const {
    QStringList partTexts;
    for (const ParsedPart& part : parts_) {
        partTexts.append(part.toString());
    }
    QStringList assumptionNames;
    for (const ParseAssumption assumption : assumptions_) {
        assumptionNames.append(parseAssumptionName(assumption));
    }
    // The input text, hasDate_ and isAlarm_ are left out here and appear only in the JSON.
    // Confidence is cut to two decimals.
    return QLatin1String("ParsedReminder(\"") + title_ + QLatin1String("\", when: ") +
           (when_ ? when_->toString() : QStringLiteral("none")) + QLatin1String(", ") + repeat_.toString() +
           QLatin1String(", confidence: ") + QString::number(confidence_, 'f', 2) + QLatin1String(", parts: [") +
           partTexts.join(QLatin1String(", ")) + QLatin1String("], assumptions: [") +
           assumptionNames.join(QLatin1String(", ")) + QLatin1String("])");
}

Json ParsedReminder::toJson() const {
    Json parts = Json::array();
    for (const ParsedPart& part : parts_) {
        Json item = Json::object();
        item["kind"] = json::fromQString(parsedPartKindName(part.kind));
        // Offsets count UTF-16 code units, so they do not index the bytes of a UTF-8 copy of the
        // text.
        item["start"] = part.start;
        item["end"] = part.end;
        item["text"] = json::fromQString(part.text);
        parts.push_back(item);
    }
    Json assumptions = Json::array();
    for (const ParseAssumption assumption : assumptions_) {
        assumptions.push_back(json::fromQString(parseAssumptionName(assumption)));
    }
    Json out = Json::object();
    out["text"] = json::fromQString(text_);
    out["title"] = json::fromQString(title_);
    // The key is written even without a time, as null, so the object has the same keys for every
    // sentence.
    out["when"] = when_ ? json::fromQString(when_->toString()) : Json(nullptr);
    out["repeat"] = repeat_.toJson();
    out["confidence"] = confidence_;
    out["parts"] = parts;
    out["assumptions"] = assumptions;
    out["hasDate"] = hasDate_;
    out["isAlarm"] = isAlarm_;
    return out;
}

}  // namespace zivo::reminders
