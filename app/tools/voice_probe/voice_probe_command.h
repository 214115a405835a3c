#pragma once

// The sub-command registry of voice-probe. A sub-command lives in its own file
// and registers itself:
//   static const bool registered = registerVoiceCommand("list", &runList, {});

#include "app/base/json_value.h"

#include <QMap>
#include <QString>
#include <QStringList>

#include <initializer_list>
#include <optional>

namespace zivo::voice::probe {

struct ProbeArgs {
    QStringList positional;
    QMap<QString, QString> options;  // "--name value", keyed by "--name"

    std::optional<QString> option(const QString& name) const;
};

using ProbeCommand = int (*)(const ProbeArgs& args);

// `options` lists the options the sub-command takes; any other is refused.
bool registerVoiceCommand(const char* name, ProbeCommand run, std::initializer_list<const char*> options);

// Runs the sub-command named by argv[1]; the exit status.
int runVoiceProbe(int argc, char** argv);

// One JSON object on one line of standard output.
void printJson(const Json& value);
// Prints {"error": why}; exit status 1.
int fail(const QString& why);

}  // namespace zivo::voice::probe
