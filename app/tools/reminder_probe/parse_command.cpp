/*
 * Parses reminder text, from TEXT or from standard input, and prints one result for each text. The
 * current time and the zone are read once, so all lines of a batch are judged from the same
 * moment.
 */
#include "app/reminders/parser/reminder_parser.h"
#include "app/tools/reminder_probe/reminder_arguments.h"

#include <iostream>
#include <string>

namespace zivo::reminders::probe {
namespace {

// With TEXT, parses it; without, parses each line of standard input in turn.
int runParse(const ProbeArgs& args) {
    if (args.positional.size() > 1) return fail(QStringLiteral("usage: reminder-probe parse [--now LOCAL] [TEXT]"));
    QString error;
    const auto now = nowFrom(args, &error);
    if (!now) return fail(error);
    const LocalZone zone = LocalZone::system();
    if (!args.positional.isEmpty()) {
        printJson(parseReminder(args.positional.first(), *now, zone).toJson());
        return 0;
    }
    std::string line;
    while (std::getline(std::cin, line)) {
        // getline removes only the line feed, so the carriage return of a Windows line ending
        // would otherwise reach the parser. Blank lines are parsed too, which keeps one result for
        // each line read.
        if (!line.empty() && line.back() == '\r') line.pop_back();
        printJson(parseReminder(QString::fromStdString(line), *now, zone).toJson());
    }
    return 0;
}

[[maybe_unused]] const bool parseCommandRegistered = registerProbeCommand("parse", &runParse, {"--now"});

}  // namespace
}  // namespace zivo::reminders::probe
