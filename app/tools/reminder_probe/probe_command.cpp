/*
 * Runs one of the probe's sub-commands from a command line and holds the reading and printing
 * helpers they use. Sub-commands put themselves in a shared map, which must be filled before
 * runProbe looks up argv[1]. The remaining words are then split into positionals and options, each
 * option is checked against the command's own set, and the command's return value becomes the exit
 * status. Usage errors leave as one JSON line with status 1.
 */
#include "app/tools/reminder_probe/probe_command.h"

#include "app/base/clock.h"

#include <QSet>

#include <cstdio>
#include <map>
#include <string>

namespace zivo::reminders::probe {

namespace {

struct Registered {
    ProbeCommand run = nullptr;
    // Names keep their leading dashes, because runProbe compares them with the text before any
    // '='.
    QSet<QString> options;
};

// Function-local so that registrars in other files may run first.
std::map<std::string, Registered>& registry() {
    static std::map<std::string, Registered> commands;
    return commands;
}

// The map iterates in key order, so the list is sorted however the registrars ran.
QString commandList() {
    QStringList names;
    for (const auto& [name, command] : registry()) names.append(QString::fromStdString(name));
    return names.join(QStringLiteral(", "));
}

}  // namespace

std::optional<QString> ProbeArgs::option(const QString& name) const {
    const auto it = options.constFind(name);
    if (it == options.cend()) return std::nullopt;
    return *it;
}

// A second registration under the same name replaces the first. The result is always true, so that
// a constant can be initialised by the call.
bool registerProbeCommand(const char* name, ProbeCommand run, std::initializer_list<const char*> options) {
    Registered command{run, {}};
    for (const char* option : options) command.options.insert(QString::fromLatin1(option));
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

std::optional<LocalDateTime> nowFrom(const ProbeArgs& args, QString* error) {
    const auto text = args.option(QStringLiteral("--now"));
    if (!text) return SystemClock{}.now();
    const auto now = LocalDateTime::parse(text->trimmed());
    if (!now && error) *error = QStringLiteral("--now is not a date-time: ") + *text;
    return now;
}

std::optional<Json> parseJsonArgument(const QString& text, QString* error) {
    const QByteArray utf8 = text.toUtf8();
    // With no callback and exceptions turned off, bad input comes back as a discarded value
    // instead of a throw.
    Json value = Json::parse(utf8.constData(), utf8.constData() + utf8.size(), nullptr, false);
    if (value.is_discarded()) {
        if (error) *error = QStringLiteral("not valid JSON");
        return std::nullopt;
    }
    return value;
}

std::optional<ReminderArgument> readReminderArgument(const ProbeArgs& args, const QString& usage, QString* error,
                                                     const QString& reminderLabel) {
    if (args.positional.size() != 1) {
        *error = usage;
        return std::nullopt;
    }
    const auto now = nowFrom(args, error);
    if (!now) return std::nullopt;
    QString why;
    const auto value = parseJsonArgument(args.positional.first(), &why);
    if (!value) {
        *error = reminderLabel + why;
        return std::nullopt;
    }
    // The zone that decodes the reminder is moved into the result, so the caller goes on with the
    // same one.
    LocalZone zone = LocalZone::system();
    auto reminder = Reminder::fromJson(*value, *now, zone, &why);
    if (!reminder) {
        *error = reminderLabel + why;
        return std::nullopt;
    }
    return ReminderArgument{*now, std::move(zone), std::move(*reminder)};
}

int runProbe(int argc, char** argv) {
    if (argc < 2) return fail(QStringLiteral("usage: reminder-probe COMMAND [ARGS]; commands: ") + commandList());
    const auto command = registry().find(argv[1]);
    if (command == registry().end())
        return fail(
            QStringLiteral("unknown command \"%1\"; commands: %2").arg(QString::fromUtf8(argv[1]), commandList()));

    ProbeArgs args;
    bool optionsEnded = false;
    for (int i = 2; i < argc; ++i) {
        const QString arg = QString::fromUtf8(argv[i]);
        if (optionsEnded || !arg.startsWith(QStringLiteral("--"))) {
            args.positional.append(arg);
            continue;
        }
        // The first bare "--" is dropped and makes every later word positional, so a text may
        // begin with dashes.
        if (arg == QStringLiteral("--")) {
            optionsEnded = true;
            continue;
        }
        // Splits at the first '=': "--now=a=b" gives the value "a=b", and "--now=" an empty one.
        const qsizetype equals = arg.indexOf(QLatin1Char('='));
        const QString name = equals < 0 ? arg : arg.left(equals);
        if (!command->second.options.contains(name)) return fail(QStringLiteral("unknown option %1").arg(name));
        if (equals >= 0) {
            args.options.insert(name, arg.mid(equals + 1));
        } else if (i + 1 < argc) {
            // Takes the next word even if it starts with dashes. A repeated option keeps its last
            // value.
            args.options.insert(name, QString::fromUtf8(argv[++i]));
        } else {
            return fail(QStringLiteral("option %1 needs a value").arg(name));
        }
    }
    return command->second.run(args);
}

}  // namespace zivo::reminders::probe
