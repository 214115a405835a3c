#include "app/reminders/parser/reminder_parser.h"
#include "app/tools/reminder_probe/reminder_arguments.h"

#include <chrono>
#include <iostream>
#include <limits>
#include <string>

namespace zivo::reminders::probe {
namespace {

// Parses the sentences of standard input N times in process and prints only
// the fastest round's parsing time, so the parser's own share can be measured
// from outside, without start-up or printing.
int runTime(const ProbeArgs& args) {
    const QString usage = QStringLiteral("usage: reminder-probe time --now LOCAL [--rounds N]");
    if (!args.positional.isEmpty()) return fail(usage);
    QString error;
    const auto now = nowFrom(args, &error);
    if (!now) return fail(error);
    int rounds = 3;
    if (const auto text = args.option(QStringLiteral("--rounds"))) {
        bool ok = false;
        rounds = text->toInt(&ok);
        if (!ok || rounds < 1) return fail(QStringLiteral("--rounds must be a whole number above 0"));
    }
    QStringList sentences;
    std::string line;
    while (std::getline(std::cin, line)) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        sentences << QString::fromStdString(line);
    }
    const LocalZone zone = LocalZone::system();
    double best = std::numeric_limits<double>::infinity();
    volatile std::size_t titles = 0;  // keeps the parsing from being optimised away
    for (int round = 0; round < rounds; ++round) {
        const auto started = std::chrono::steady_clock::now();
        for (const QString& sentence : sentences)
            titles = titles + size_t(parseReminder(sentence, *now, zone).title().size());
        best = std::min(best, std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count());
    }
    printJson({{"sentences", sentences.size()}, {"rounds", rounds}, {"bestSeconds", best}});
    return 0;
}

[[maybe_unused]] const bool timeCommandRegistered = registerProbeCommand("time", &runTime, {"--now", "--rounds"});

}  // namespace
}  // namespace zivo::reminders::probe
