#pragma once

// The sub-command registry and the helpers every sub-command shares.
// A sub-command lives in its own file and registers itself:
//   static const bool registered = registerProbeCommand("newid", &runNewId);

#include "app/base/json_value.h"
#include "app/base/local_date_time.h"
#include "app/base/local_zone.h"
#include "app/reminders/model/reminder.h"

#include <QMap>
#include <QString>
#include <QStringList>

#include <initializer_list>
#include <optional>

namespace zivo::reminders::probe {

struct ProbeArgs {
    QStringList positional;
    // "--name value" or "--name=value", keyed by "--name".
    QMap<QString, QString> options;

    std::optional<QString> option(const QString& name) const;
};

using ProbeCommand = int (*)(const ProbeArgs& args);

// `options` lists the options the sub-command accepts (e.g. "--now"); any other
// option is refused before the sub-command runs.
bool registerProbeCommand(const char* name, ProbeCommand run, std::initializer_list<const char*> options = {});

// Runs the sub-command named by argv[1]; the exit status.
int runProbe(int argc, char** argv);

// Prints one JSON object on one line of standard output.
void printJson(const Json& value);
// Prints {"error": why} and answers exit status 1.
int fail(const QString& why);

// The time given by --now (a local date-time, or one with a zone designator),
// else the system clock's; nothing when --now does not parse.
std::optional<LocalDateTime> nowFrom(const ProbeArgs& args, QString* error);

// A JSON argument; nothing (with the reason) when it does not parse.
std::optional<Json> parseJsonArgument(const QString& text, QString* error);

// The sub-command's only positional argument, a reminder in JSON, decoded at
// the time of --now in the probe's zone.
struct ReminderArgument {
    LocalDateTime now;
    LocalZone zone;
    Reminder reminder;
};

// Reads a ReminderArgument. When that fails, `error` says why: `usage` for a
// wrong number of arguments, the --now problem, or `reminderLabel` followed by
// why the reminder does not read.
std::optional<ReminderArgument> readReminderArgument(const ProbeArgs& args, const QString& usage, QString* error,
                                                     const QString& reminderLabel = {});

}  // namespace zivo::reminders::probe
