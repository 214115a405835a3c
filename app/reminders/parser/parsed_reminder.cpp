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
    return QLatin1String("ParsedReminder(\"") + title_ + QLatin1String("\", when: ") +
           (when_ ? when_->toString() : QStringLiteral("none")) + QLatin1String(", ") + repeat_.toString() +
           QLatin1String(", confidence: ") + QString::number(confidence_, 'f', 2) + QLatin1String(", parts: [") +
           partTexts.join(QLatin1String(", ")) + QLatin1String("], assumptions: [") +
           assumptionNames.join(QLatin1String(", ")) + QLatin1String("])");
}

}  // namespace zivo::reminders
