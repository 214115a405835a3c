#include "app/reminders/parser/reminder_parser.h"
#include "app/tools/reminder_probe/probe_command.h"

#include <iostream>
#include <string>

namespace zivo::reminders::probe {
namespace {

Json toJson(const ParsedReminder& parsed) {
    Json parts = Json::array();
    for (const ParsedPart& part : parsed.parts()) {
        Json item = Json::object();
        item["kind"] = json::fromQString(parsedPartKindName(part.kind));
        item["start"] = part.start;
        item["end"] = part.end;
        item["text"] = json::fromQString(part.text);
        parts.push_back(item);
    }
    Json assumptions = Json::array();
    for (const ParseAssumption assumption : parsed.assumptions()) {
        assumptions.push_back(json::fromQString(parseAssumptionName(assumption)));
    }
    Json out = Json::object();
    out["text"] = json::fromQString(parsed.text());
    out["title"] = json::fromQString(parsed.title());
    out["when"] = parsed.when() ? json::fromQString(parsed.when()->toString()) : Json(nullptr);
    out["repeat"] = parsed.repeat().toJson();
    out["confidence"] = parsed.confidence();
    out["parts"] = parts;
    out["assumptions"] = assumptions;
    out["hasDate"] = parsed.hasDate();
    out["isAlarm"] = parsed.isAlarm();
    return out;
}

// With TEXT, parses it; without, parses each line of standard input in turn.
int runParse(const ProbeArgs& args) {
    if (args.positional.size() > 1) return fail(QStringLiteral("usage: reminder-probe parse [--now LOCAL] [TEXT]"));
    QString error;
    const auto now = nowFrom(args, &error);
    if (!now) return fail(error);
    const LocalZone zone = LocalZone::system();
    if (!args.positional.isEmpty()) {
        printJson(toJson(parseReminder(args.positional.first(), *now, zone)));
        return 0;
    }
    std::string line;
    while (std::getline(std::cin, line)) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        printJson(toJson(parseReminder(QString::fromStdString(line), *now, zone)));
    }
    return 0;
}

[[maybe_unused]] const bool registered = registerProbeCommand("parse", &runParse, {"--now"});

}  // namespace
}  // namespace zivo::reminders::probe
