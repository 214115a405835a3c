#pragma once

// What the screens probe's sub-commands read from their arguments and how
// they write times back.

#include "app/base/json_value.h"
#include "app/base/local_date_time.h"
#include "app/reminders/wording/reminder_wording.h"
#include "app/tools/probe/probe_command.h"

#include <QString>

#include <optional>

namespace zivo::screens_probe {

using zivo::probe::fail;
using zivo::probe::printJson;
using zivo::probe::ProbeArgs;
using zivo::probe::registerProbeCommand;

// The time of --now, else the system clock's; nothing (with the reason) when
// --now does not read.
std::optional<LocalDateTime> nowFrom(const ProbeArgs& args, QString* error);

// A local date-time argument; nothing (with the reason) when it does not read.
std::optional<LocalDateTime> localArgument(const QString& text, QString* error);

// --24h: the platform asks for the 24-hour clock.
reminders::ClockMode clockModeFrom(const ProbeArgs& args);

// "YYYY-MM-DDTHH:MM", with ":SS" only when the seconds are not zero.
QString localText(LocalDateTime time);

// A JSON argument; nothing (with the reason) when it does not parse.
std::optional<Json> jsonArgument(const QString& text, QString* error);

}  // namespace zivo::screens_probe
