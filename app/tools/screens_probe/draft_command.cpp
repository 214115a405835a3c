/*
 * Builds a reminder draft and prints what the confirm step or editor would show for it as one JSON
 * object. The draft starts either from a sentence, through parseReminder and
 * ReminderDraft::fromParsed, or from a saved reminder's JSON, through Reminder::fromJson and
 * ReminderDraft::fromReminder. Both paths then share the optional kind change and the output. The
 * current time comes from the arguments but the zone is the system's, so zone-dependent results
 * can differ between machines.
 */
#include "app/base/local_zone.h"
#include "app/reminders/model/reminder.h"
#include "app/reminders/parser/reminder_parser.h"
#include "app/reminders/wording/draft_wording.h"
#include "app/reminders/wording/reminder_draft.h"
#include "app/tools/screens_probe/screens_arguments.h"

namespace zivo::screens_probe {
namespace {

using namespace zivo::reminders;

// The three keys are present for any repeat: without weekdays "days" is an empty list, and without
// a day of the month "dayOfMonth" is null.
Json repeatJson(const Repeat& repeat) {
    Json out = Json::object();
    out["kind"] = json::fromQString(repeatKindName(repeat.kind()));
    Json days = Json::array();
    for (const int day : repeat.days()) days.push_back(day);
    out["days"] = std::move(days);
    out["dayOfMonth"] = repeat.dayOfMonth() ? Json(*repeat.dayOfMonth()) : Json(nullptr);
    return out;
}

// The confirm step after parsing TEXT, or the editor of --edit's reminder;
// after setKind when --kind is given.
int runDraft(const ProbeArgs& args) {
    const QString usage = QStringLiteral(
        "usage: screens-probe draft --now LOCAL [--24h] [--kind time|date] [--edit REMINDER-JSON] [TEXT]");
    const auto edit = args.option(QStringLiteral("--edit"));
    // --edit takes the place of the sentence, so giving both, or neither, ends in the usage text.
    if (args.positional.size() != (edit ? 0 : 1)) return fail(usage);
    QString error;
    const auto now = nowFrom(args, &error);
    if (!now) return fail(error);
    const LocalZone& zone = LocalZone::system();
    const ClockMode mode = clockModeFrom(args);

    // Stays empty on the --edit path; the chips and the label below depend on it, as they describe
    // a parse and not a saved reminder.
    std::optional<ParsedReminder> parsed;
    ReminderDraft draft;
    if (edit) {
        const auto value = jsonArgument(*edit, &error);
        if (!value) return fail(QStringLiteral("--edit: ") + error);
        const auto reminder = Reminder::fromJson(*value, *now, zone, &error);
        if (!reminder) return fail(QStringLiteral("--edit: ") + error);
        draft = ReminderDraft::fromReminder(*reminder, *now);
    } else {
        // Trimming comes before the check, so a sentence of spaces alone counts as blank.
        const QString text = args.positional.first().trimmed();
        if (text.isEmpty()) return fail(QStringLiteral("the sentence is blank: the screen stays on the compose step"));
        parsed = parseReminder(text, *now, zone);
        draft = ReminderDraft::fromParsed(*parsed, *now, zone);
    }
    // Must run after the draft is filled and before the due time is worked out, so that due,
    // summary and canSave all follow the new kind.
    if (const auto kindName = args.option(QStringLiteral("--kind"))) {
        const auto kind = draftKindFromName(*kindName);
        if (!kind) return fail(QStringLiteral("--kind is time or date, not ") + *kindName);
        draft.setKind(*kind);
    }

    const auto due = draft.dueFor(*now, zone);
    Json chips = Json::array();
    if (parsed)
        for (const QString& chip : assumptionChipTexts(*parsed)) chips.push_back(json::fromQString(chip));
    Json out = Json::object();
    out["title"] = json::fromQString(draft.title);
    out["kind"] = json::fromQString(draftKindName(draft.kind));
    out["time"] = json::fromQString(draft.time.toString());
    // Keeps the first ten characters, the length of YYYY-MM-DD, and so drops any time that
    // follows.
    out["date"] = json::fromQString(draft.date.toString().left(10));
    out["repeat"] = repeatJson(draft.repeat);
    out["chips"] = std::move(chips);
    out["label"] = parsed ? json::fromQString(highlightedInputLabel(*parsed)) : Json(nullptr);
    out["summary"] = json::fromQString(draftSummary(draft, *now, mode, zone).text);
    out["due"] = due ? json::fromQString(localText(*due)) : Json(nullptr);
    out["canSave"] = canSaveDraft(draft, draft.title, false, *now, zone);
    printJson(out);
    return 0;
}

// The initializer makes the call at program start-up; the bool exists only to give it a place. The
// first list names the options that take a value, the second the bare flags.
[[maybe_unused]] const bool draftCommandRegistered =
    registerProbeCommand("draft", &runDraft, {"--now", "--kind", "--edit"}, {"--24h"});

}  // namespace
}  // namespace zivo::screens_probe
