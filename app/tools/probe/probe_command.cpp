/*
 * Keeps a table of sub-commands by name and runs the one that the command line asks for.
 * registerProbeCommand fills the table, which must happen before runProbe looks up argv[1]. The
 * remaining arguments are then sorted into positional words, options and flags and passed to the
 * command's function. Results and failures both leave through printJson, one object to a line.
 */
#include "app/tools/probe/probe_command.h"

#include <cstdio>
#include <exception>
#include <map>
#include <string>

namespace zivo::probe {
namespace {

// The names in both sets keep their leading dashes, as in "--size", because they are compared with
// the arguments as typed.
struct Registered {
    ProbeCommand run = nullptr;
    QSet<QString> options;
    QSet<QString> flags;
};

// Function-local so that registrars in other files may run first.
std::map<std::string, Registered>& registry() {
    static std::map<std::string, Registered> commands;
    return commands;
}

// The names come out sorted, since the registry is a std::map, whatever order the commands
// registered in.
QString commandList() {
    QStringList names;
    for (const auto& [name, command] : registry()) names.append(QString::fromStdString(name));
    return names.join(QStringLiteral(", "));
}

int run(const char* toolName, int argc, char** argv) {
    if (argc < 2)
        return fail(
            QStringLiteral("usage: %1 COMMAND [ARGS]; commands: %2").arg(QString::fromUtf8(toolName), commandList()));
    const auto command = registry().find(argv[1]);
    if (command == registry().end())
        return fail(
            QStringLiteral("unknown command \"%1\"; commands: %2").arg(QString::fromUtf8(argv[1]), commandList()));

    ProbeArgs args;
    bool optionsEnded = false;
    for (int i = 2; i < argc; ++i) {
        const QString arg = QString::fromUtf8(argv[i]);
        // One dash does not make an option, so -5 is a positional word.
        if (optionsEnded || !arg.startsWith(QStringLiteral("--"))) {
            args.positional.append(arg);
            continue;
        }
        // The separator itself is dropped, and after it even --size is a positional word.
        if (arg == QStringLiteral("--")) {
            optionsEnded = true;
            continue;
        }
        // Splits at the first equals sign, so --a=b=c is the option --a with the value b=c.
        const qsizetype equals = arg.indexOf(QLatin1Char('='));
        const QString name = equals < 0 ? arg : arg.left(equals);
        // A flag written with a value, such as --dark=1, does not match here and is refused below
        // unless the name is also registered as an option.
        if (command->second.flags.contains(name) && equals < 0) {
            args.flags.insert(name);
            continue;
        }
        if (!command->second.options.contains(name)) return fail(QStringLiteral("unknown option %1").arg(name));
        if (equals >= 0) {
            args.options[name].append(arg.mid(equals + 1));
        } else if (i + 1 < argc) {
            // The next word is taken as the value whatever it looks like, so --size --dark makes
            // "--dark" the size.
            args.options[name].append(QString::fromUtf8(argv[++i]));
        } else {
            return fail(QStringLiteral("option %1 needs a value").arg(name));
        }
    }
    return command->second.run(args);
}

}  // namespace

// An option that was not given answers nothing, but --size= was given and answers an empty string.
std::optional<QString> ProbeArgs::option(const QString& name) const {
    const auto it = options.constFind(name);
    if (it == options.cend() || it->isEmpty()) return std::nullopt;
    return it->last();
}

bool registerProbeCommand(const char* name, ProbeCommand run, const std::vector<const char*>& options,
                          const std::vector<const char*>& flags) {
    Registered command{run, {}, {}};
    for (const char* option : options) command.options.insert(QString::fromLatin1(option));
    for (const char* flag : flags) command.flags.insert(QString::fromLatin1(flag));
    // A second registration under the same name replaces the first.
    registry()[name] = command;
    return true;
}

int runProbe(const char* toolName, int argc, char** argv) {
    try {
        return run(toolName, argc, argv);
    } catch (const std::exception& e) {
        return fail(QString::fromUtf8(e.what()));
    }
}

void printJson(const Json& value) {
    const QByteArray line = json::oneLine(value).toUtf8();
    std::fwrite(line.constData(), 1, size_t(line.size()), stdout);
    // The flush sends each line out at once; output to a pipe is otherwise buffered, and a caller
    // working step by step would wait for its answer.
    std::fputc('\n', stdout);
    std::fflush(stdout);
}

int fail(const QString& why) {
    Json error = Json::object();
    error["error"] = json::fromQString(why);
    printJson(error);
    return 1;
}

}  // namespace zivo::probe
