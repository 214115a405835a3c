#pragma once

// The sub-command registry and the helpers every sub-command shares.
// A sub-command lives in its own file and registers itself:
//   static const bool registered = registerProbeCommand("home", &runHome, {"--display", "--home"});

#include "app/base/json_value.h"

#include <QMap>
#include <QString>
#include <QStringList>

#include <initializer_list>
#include <optional>

namespace zivo::buddy::probe {

struct ProbeArgs {
    QStringList positional;
    // "--name value" or "--name=value", keyed by "--name".
    QMap<QString, QString> options;

    std::optional<QString> option(const QString& name) const;
};

using ProbeCommand = int (*)(const ProbeArgs& args);

// `options` lists the options the sub-command accepts; any other option is
// refused before the sub-command runs.
bool registerProbeCommand(const char* name, ProbeCommand run, std::initializer_list<const char*> options = {});

// Runs the sub-command named by argv[1]; the exit status.
int runProbe(int argc, char** argv);

// Prints one JSON object on one line of standard output.
void printJson(const Json& value);
// Prints {"error": why} and answers exit status 1.
int fail(const QString& why);

}  // namespace zivo::buddy::probe
