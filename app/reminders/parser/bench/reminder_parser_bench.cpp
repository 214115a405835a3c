#include "app/reminders/parser/reminder_parser.h"

#include <benchmark/benchmark.h>

#include <QStringList>

namespace {

// A mix of what people type and say: fillers, relative times, recurrences,
// parts of the day, clock times, dates, sentences with nothing to find, and
// typographic apostrophes and emoji.
const QStringList& sentences() {
    static const QStringList list{
        QStringLiteral("remind me to call mum tomorrow at 6"),
        QStringLiteral("Buy milk"),
        QStringLiteral("set an alarm for 7am"),
        QStringLiteral("water plants every monday and thursday at 8am"),
        QStringLiteral("pay rent on the 1st every month"),
        QStringLiteral("stretch in 20 minutes"),
        QStringLiteral("call Bob, at 3"),
        QStringLiteral("bins out every tuesday evening"),
        QStringLiteral("Don’t forget to feed the cat tomorrow morning"),
        QStringLiteral("Please could you remind me to water the ferns 🌿 in 2 hours"),
        QStringLiteral("dentist on 2026-07-01 at 10:30"),
        QStringLiteral("mum's birthday on 5 march every year"),
        QStringLiteral("standup every weekday at 9:15"),
        QStringLiteral("take the bins out tonight"),
        QStringLiteral("book the car service next week"),
        QStringLiteral("I need to renew my passport in 2 weeks"),
        QStringLiteral("meeting with Sam on friday at half past 2"),
        QStringLiteral("call the bank"),
        QStringLiteral("gym mon-fri at 6:30am"),
        QStringLiteral("reminder: submit the report by 5pm on the 15th"),
    };
    return list;
}

void BM_ParseReminderSentences(benchmark::State& state) {
    const QStringList& list = sentences();
    const zivo::LocalDateTime now = zivo::LocalDateTime::fromFields(2026, 6, 17, 14, 20, 30, 250000);
    for (auto _ : state) {
        for (const QString& text : list) {
            benchmark::DoNotOptimize(zivo::reminders::parseReminder(text, now));
        }
    }
    state.counters["sentences_per_second"] =
        benchmark::Counter(double(state.iterations()) * double(list.size()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_ParseReminderSentences);

}  // namespace
