#pragma once

// What the reminder probe's sub-commands read from their arguments: the time
// of --now and a reminder given as JSON.

#include "app/base/json_value.h"
#include "app/base/local_date_time.h"
#include "app/base/local_zone.h"
#include "app/reminders/model/reminder.h"
#include "app/tools/probe/probe_command.h"

#include <QString>
#include <QStringList>

#include <optional>

namespace zivo::reminders::probe {

using zivo::probe::fail;
using zivo::probe::printJson;
using zivo::probe::ProbeArgs;
using zivo::probe::registerProbeCommand;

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
