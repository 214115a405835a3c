/*
 * Keeps a table of sub-commands by name and runs the one the command line asks for. Registration
 * fills the table, and must be done before runVoiceProbe looks up argv[1]. The remaining arguments
 * are then split into positional ones and options with values, and the command's own result
 * becomes the exit status.
 */
#include "app/tools/voice_probe/voice_probe_command.h"

#include <QSet>

#include <cstdio>
#include <map>
#include <string>

namespace zivo::voice::probe {

namespace {

struct Registered {
    ProbeCommand run = nullptr;
    QSet<QString> options;
};

// Function-local so that registrars in other files may run first.
std::map<std::string, Registered>& registry() {
    static std::map<std::string, Registered> commands;
    return commands;
}

QString commandList() {
    QStringList names;
    // The map is sorted, so the names come out in the same order however the registrars ran.
    for (const auto& [name, command] : registry()) names.append(QString::fromStdString(name));
    return names.join(QStringLiteral(", "));
}

}  // namespace

// Empty means the option was not given; an option given with an empty value returns an empty text.
std::optional<QString> ProbeArgs::option(const QString& name) const {
    const auto it = options.constFind(name);
    if (it == options.cend()) return std::nullopt;
    return *it;
}

bool registerVoiceCommand(const char* name, ProbeCommand run, std::initializer_list<const char*> options) {
    Registered command{run, {}};
    for (const char* option : options) command.options.insert(QString::fromLatin1(option));
    // A second registration under the same name replaces the first.
    registry()[name] = command;
    return true;
}

void printJson(const Json& value) {
    const QByteArray line = json::oneLine(value).toUtf8();
    std::fwrite(line.constData(), 1, size_t(line.size()), stdout);
    std::fputc('\n', stdout);
    // Flushed at once, so a reader on a pipe gets each line as it is printed.
    std::fflush(stdout);
}

int fail(const QString& why) {
    Json error = Json::object();
    error["error"] = json::fromQString(why);
    printJson(error);
    return 1;
}

int runVoiceProbe(int argc, char** argv) {
    if (argc < 2) return fail(QStringLiteral("usage: voice-probe COMMAND [ARGS]; commands: ") + commandList());
    const auto command = registry().find(argv[1]);
    if (command == registry().end())
        return fail(
            QStringLiteral("unknown command \"%1\"; commands: %2").arg(QString::fromUtf8(argv[1]), commandList()));
    ProbeArgs args;
    // Starts after the program and the command name. Only "--" marks an option, so "-5" counts as
    // positional.
    for (int i = 2; i < argc; ++i) {
        const QString arg = QString::fromUtf8(argv[i]);
        if (!arg.startsWith(QStringLiteral("--"))) {
            args.positional.append(arg);
            continue;
        }
        if (!command->second.options.contains(arg)) return fail(QStringLiteral("unknown option %1").arg(arg));
        if (i + 1 >= argc) return fail(QStringLiteral("option %1 needs a value").arg(arg));
        // The next argument is taken as the value whatever it looks like, even if it begins with
        // "--". An option given twice keeps its last value.
        args.options.insert(arg, QString::fromUtf8(argv[++i]));
    }
    return command->second.run(args);
}

}  // namespace zivo::voice::probe
