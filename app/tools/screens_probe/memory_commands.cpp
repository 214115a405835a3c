// The pure Memory sub-commands: the spoken commands, the two filters, the
// order and wording of points, due labels, the report and the status line.

#include "app/memory/memory_command.h"
#include "app/memory/memory_filters.h"
#include "app/memory/memory_state.h"
#include "app/memory/memory_wording.h"
#include "app/tools/screens_probe/screens_arguments.h"

namespace zivo::screens_probe {
namespace {

using namespace zivo::memory;

// The switch has no default, so a compiler that checks enum switches can point out a kind added
// later.
const char* kindName(MemoryCommand::Kind kind) {
    switch (kind) {
        case MemoryCommand::Kind::tasks:
            return "tasks";
        case MemoryCommand::Kind::decide:
            return "decide";
        case MemoryCommand::Kind::remindItem:
            return "remindItem";
        case MemoryCommand::Kind::pause:
            return "pause";
        case MemoryCommand::Kind::resume:
            return "resume";
    }
    // Reached only by a value outside the listed kinds; it gives the function a result on every
    // path.
    return "tasks";
}

Json textOut(const QString& text) {
    Json out = Json::object();
    out["text"] = json::fromQString(text);
    return out;
}

// A JSON argument of the wanted shape; nothing (with the reason) otherwise.
std::optional<Json> shaped(const QString& text, bool list, const char* what, QString* error) {
    // On failure the reason from jsonArgument gets the argument's name in front, such as
    // "ITEMS-JSON: " and then the reason, so the user sees which argument was wrong.
    auto value = jsonArgument(text, error);
    if (!value) {
        *error = QString::fromLatin1(what) + QStringLiteral(": ") + *error;
        return std::nullopt;
    }
    // The flag picks the test and the wording together. With list set, {} is refused with
    // "ITEMS-JSON must be a list"; with it unset, [] is refused as not being a map.
    if (list ? !value->is_array() : !value->is_object()) {
        *error =
            QString::fromLatin1(what) + (list ? QStringLiteral(" must be a list") : QStringLiteral(" must be a map"));
        return std::nullopt;
    }
    return value;
}

// Keeps the order of the items, so the output shows how they were ranked or grouped.
Json idsOf(const std::vector<MemoryItem>& items) {
    Json ids = Json::array();
    for (const MemoryItem& item : items) ids.push_back(item.id());
    return ids;
}

// Text that is no command is a valid answer: it prints null for the command and still returns 0.
// Only a wrong number of arguments fails.
int runCommand(const ProbeArgs& args) {
    if (args.positional.size() != 1) return fail(QStringLiteral("usage: screens-probe memory-command TEXT"));
    Json out = Json::object();
    const auto command = parseMemoryCommand(args.positional.first());
    if (!command) {
        out["command"] = nullptr;
    } else {
        out["command"] = Json::object();
        out["command"]["kind"] = kindName(command->kind);
        // The printed names differ from the fields: topic is printed as query and position as
        // index.
        out["command"]["query"] = json::fromQString(command->topic);
        out["command"]["index"] = command->position;
    }
    printJson(out);
    return 0;
}

int runNoise(const ProbeArgs& args) {
    if (args.positional.size() != 1) return fail(QStringLiteral("usage: screens-probe memory-noise TEXT"));
    // The verdict is in the JSON only; the exit code is 0 for both true and false.
    printJson(Json{{"noise", isMemoryNoise(args.positional.first())}});
    return 0;
}

int runEcho(const ProbeArgs& args) {
    if (args.positional.size() != 2) return fail(QStringLiteral("usage: screens-probe memory-echo TEXT RECENT"));
    // The order matters: the text to judge comes first, the recent text it is compared with
    // second.
    printJson(Json{{"echo", isLikelyEcho(args.positional[0], args.positional[1])}});
    return 0;
}

// Shows three results from one list of items: the spoken text, the ids of the top items and the
// ids by group. As all three start from the same parsed items, they can be compared directly.
int runSpoken(const ProbeArgs& args) {
    if (args.positional.size() != 1) return fail(QStringLiteral("usage: screens-probe memory-spoken ITEMS-JSON"));
    QString error;
    const auto list = shaped(args.positional.first(), true, "ITEMS-JSON", &error);
    if (!list) return fail(error);
    const std::vector<MemoryItem> items = itemsOf(*list);
    Json out = textOut(spokenMemoryItems(items));
    out["top"] = idsOf(topMemoryItems(items));
    out["groups"] = Json::array();
    // Written as a list of [kind, ids] pairs rather than a map, so the order of the groups is kept
    // in the output.
    for (const auto& [kind, group] : groupMemoryItems(items))
        out["groups"].push_back(Json::array({json::fromQString(kind), idsOf(group)}));
    printJson(out);
    return 0;
}

int runSearch(const ProbeArgs& args) {
    if (args.positional.size() != 2)
        return fail(QStringLiteral("usage: screens-probe memory-search QUERY ANSWER-JSON"));
    QString error;
    const auto answer = shaped(args.positional[1], false, "ANSWER-JSON", &error);
    if (!answer) return fail(error);
    // Uses the time zone of the machine, so the same answer may be worded differently where the
    // zone differs.
    printJson(textOut(spokenSearchAnswer(args.positional[0], *answer, LocalZone::system())));
    return 0;
}

int runReminder(const ProbeArgs& args) {
    if (args.positional.size() != 1)
        return fail(QStringLiteral("usage: screens-probe memory-reminder --now LOCAL ITEM-JSON"));
    QString error;
    // The time is read before the item, so when both are wrong the error is about the time.
    const auto now = nowFrom(args, &error);
    if (!now) return fail(error);
    const auto item = shaped(args.positional.first(), false, "ITEM-JSON", &error);
    if (!item) return fail(error);
    printJson(Json{{"action", memoryReminderAction(MemoryItem(*item), *now)}});
    return 0;
}

// Takes no --now: the label is made from the item alone.
int runDue(const ProbeArgs& args) {
    if (args.positional.size() != 1) return fail(QStringLiteral("usage: screens-probe memory-due ITEM-JSON"));
    QString error;
    const auto item = shaped(args.positional.first(), false, "ITEM-JSON", &error);
    if (!item) return fail(error);
    printJson(textOut(memoryDueLabel(MemoryItem(*item))));
    return 0;
}

int runReport(const ProbeArgs& args) {
    if (args.positional.size() != 2) return fail(QStringLiteral("usage: screens-probe memory-report TITLE ITEMS-JSON"));
    QString error;
    const auto list = shaped(args.positional[1], true, "ITEMS-JSON", &error);
    if (!list) return fail(error);
    // The arguments swap places here: TITLE comes first on the command line but second in the
    // call.
    printJson(textOut(memoryReportText(itemsOf(*list), args.positional[0])));
    return 0;
}

// The state map is turned into a MemoryState first, and the line is then worded for the given time
// in the machine's own zone.
int runStatus(const ProbeArgs& args) {
    if (args.positional.size() != 1)
        return fail(QStringLiteral("usage: screens-probe memory-status --now LOCAL STATE-JSON"));
    QString error;
    const auto now = nowFrom(args, &error);
    if (!now) return fail(error);
    const auto state = shaped(args.positional.first(), false, "STATE-JSON", &error);
    if (!state) return fail(error);
    printJson(textOut(memoryStatusLine(MemoryState::read(*state), *now, LocalZone::system())));
    return 0;
}

// The chain stops at the first registration that returns false, and the commands after it are then
// not registered. Only memory-reminder and memory-status list --now, matching the two functions
// that call nowFrom.
[[maybe_unused]] const bool memoryCommandsRegistered =
    registerProbeCommand("memory-command", &runCommand) && registerProbeCommand("memory-noise", &runNoise) &&
    registerProbeCommand("memory-echo", &runEcho) && registerProbeCommand("memory-spoken", &runSpoken) &&
    registerProbeCommand("memory-search", &runSearch) &&
    registerProbeCommand("memory-reminder", &runReminder, {"--now"}) && registerProbeCommand("memory-due", &runDue) &&
    registerProbeCommand("memory-report", &runReport) && registerProbeCommand("memory-status", &runStatus, {"--now"});

}  // namespace
}  // namespace zivo::screens_probe
