#pragma once

#include "app/base/json_value.h"
#include "app/base/local_date_time.h"
#include "app/reminders/model/repeat.h"
#include "app/reminders/parser/parse_assumption.h"
#include "app/reminders/parser/parsed_part.h"

#include <QList>
#include <QString>

#include <optional>

namespace zivo::reminders {

// The parser's proposal for one sentence: what the add-reminder screen shows
// and what a voice reminder is made from. Immutable.
class ParsedReminder {
public:
    ParsedReminder(QString text, QString title, std::optional<LocalDateTime> when, Repeat repeat, double confidence,
                   QList<ParsedPart> parts, QList<ParseAssumption> assumptions, bool hasDate, bool isAlarm);

    const QString& text() const { return text_; }
    const QString& title() const { return title_; }
    std::optional<LocalDateTime> when() const { return when_; }
    const Repeat& repeat() const { return repeat_; }
    double confidence() const { return confidence_; }
    // Every recognised span, in ascending order of start.
    const QList<ParsedPart>& parts() const { return parts_; }
    // Each assumption once, in the order it was made.
    const QList<ParseAssumption>& assumptions() const { return assumptions_; }
    bool hasDate() const { return hasDate_; }
    bool isAlarm() const { return isAlarm_; }

    // The spans to colour as understood: every part that is not filler.
    QList<ParsedPart> highlights() const;

    // For logs.
    QString toString() const;

    // The form the test tools print and the recorded parser answers hold.
    Json toJson() const;

private:
    QString text_;
    QString title_;
    std::optional<LocalDateTime> when_;
    Repeat repeat_;
    double confidence_ = 0;
    QList<ParsedPart> parts_;
    QList<ParseAssumption> assumptions_;
    bool hasDate_ = false;
    bool isAlarm_ = false;
};

}  // namespace zivo::reminders
