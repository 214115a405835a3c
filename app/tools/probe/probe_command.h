#pragma once

// The sub-command registry every probe tool shares. A sub-command lives in a
// file of its own and registers itself:
//   static const bool registered = registerProbeCommand("viseme", &runViseme, {"--next"});

#include "app/base/json_value.h"

#include <QMap>
#include <QSet>
#include <QString>
#include <QStringList>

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

// Runs the sub-command named by argv[1] of the tool `toolName`; the exit status.
// A failure that escapes the sub-command is printed like any other.
int runProbe(const char* toolName, int argc, char** argv);

// Prints one JSON object on one line of standard output.
void printJson(const Json& value);
// Prints {"error": why} and answers exit status 1.
int fail(const QString& why);

}  // namespace zivo::probe
