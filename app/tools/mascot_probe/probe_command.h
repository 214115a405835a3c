#pragma once

// The sub-command registry and the helpers every sub-command shares.
// A sub-command lives in its own file and registers itself:
//   static const bool registered = registerProbeCommand("viseme", &runViseme);

#include "app/base/json_value.h"

#include <QMap>
#include <QSet>
#include <QString>
#include <QStringList>

#include <chrono>
#include <optional>
#include <vector>

namespace zivo::probe {

struct ProbeArgs {
    QStringList positional;
    // Every value of "--name value" or "--name=value", in order, keyed by "--name".
    QMap<QString, QStringList> options;
    // Options that take no value ("--holds-sign").
    QSet<QString> flags;

    // The last value given for an option.
    std::optional<QString> option(const QString& name) const;
    QStringList values(const QString& name) const { return options.value(name); }
    bool flag(const QString& name) const { return flags.contains(name); }
};

using ProbeCommand = int (*)(const ProbeArgs& args);

// `options` lists the options with a value that the sub-command accepts (each
// may be repeated), `flags` those without; any other option is refused before
// the sub-command runs.
bool registerProbeCommand(const char* name, ProbeCommand run, const std::vector<const char*>& options = {},
                          const std::vector<const char*>& flags = {});

// Runs the sub-command named by argv[1]; the exit status.
int runProbe(int argc, char** argv);

// Prints one JSON object on one line of standard output.
void printJson(const Json& value);
// Prints {"error": why} and answers exit status 1.
int fail(const QString& why);

// A finite number written in decimal; nothing for any other text.
std::optional<double> parseNumber(const QString& text);
// A calendar date written YYYY-MM-DD; nothing for any other text.
std::optional<std::chrono::year_month_day> parseDate(const QString& text);

}  // namespace zivo::probe
