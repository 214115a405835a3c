#pragma once

#include "app/base/local_date_time.h"
#include "app/base/local_zone.h"
#include "app/reminders/parser/parsed_part.h"
#include "app/reminders/parser/parsed_reminder.h"
#include "app/reminders/wording/reminder_draft.h"
#include "app/reminders/wording/reminder_wording.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

namespace zivo::reminders {

// The confirm step's line under the draft.
struct DraftSummary {
    QString text;
    bool passed = false;  // the error line: the draft's moment has gone
};

// "I'll remind you tomorrow at 8:00 AM, every day." or, with no due time,
// "That time has already passed. Pick a later one!".
DraftSummary draftSummary(const ReminderDraft& draft, LocalDateTime now, ClockMode mode,
                          const LocalZone& zone = LocalZone::system());

// Whether the save button is on: a due time, a task that is not blank and
// no save running.
bool canSaveDraft(const ReminderDraft& draft, const QString& taskText, bool saving, LocalDateTime now,
                  const LocalZone& zone = LocalZone::system());

// "Saved! I'll remind you tomorrow at 9:00 AM." / "Updated! Tomorrow at 9:00 AM."
QString savedMessage(LocalDateTime due, LocalDateTime now, ClockMode mode, const LocalZone& zone = LocalZone::system());
QString updatedMessage(LocalDateTime due, LocalDateTime now, ClockMode mode,
                       const LocalZone& zone = LocalZone::system());

// The parser's assumptions as chip texts, in the order it made them, then
// the repeat rule's label when there is one.
QStringList assumptionChipTexts(const ParsedReminder& parsed);

// One run of the typed sentence: plain (no kind) or a recognised part.
struct HighlightSpan {
    QString text;
    std::optional<ParsedPartKind> kind;
};

// The sentence cut into runs: parts in order of their start, a part that
// starts inside the previous one skipped, the text between them plain.
QList<HighlightSpan> highlightSpans(const ParsedReminder& parsed);

// "You said: … . I understood time: at 8am, repeat: every day." or "…only the task.".
QString highlightedInputLabel(const ParsedReminder& parsed);

}  // namespace zivo::reminders
