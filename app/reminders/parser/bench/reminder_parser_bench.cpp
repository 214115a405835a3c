/*
 * Measures parseReminder over one shared list of 320 sentences in two ways. The 22 written-out
 * sentences come first, and the rest are put together from a filler, a title and time phrases
 * picked by a seeded generator. One benchmark parses the whole list per iteration and reports a
 * rate; the other parses and times a single sentence per iteration and reports two percentiles.
 * Both pass the same fixed local time, so the work does not shift with the day.
 */
#include "app/reminders/parser/reminder_parser.h"

#include <benchmark/benchmark.h>

#include <QStringList>

#include <algorithm>
#include <array>
#include <chrono>
#include <random>
#include <vector>

namespace {

// Sentences as people type and say them, written out: the worked examples and
// a few awkward ones (typographic apostrophes, emoji, nothing to find).
constexpr std::array kWrittenSentences{
    "remind me to call mum tomorrow at 6",
    "Buy milk",
    "set an alarm for 7am",
    "water plants every monday and thursday at 8am",
    "pay rent on the 1st every month",
    "stretch in 20 minutes",
    "call Bob, at 3",
    "bins out every tuesday evening",
    "Don’t forget to feed the cat tomorrow morning",
    "Please could you remind me to water the ferns 🌿 in 2 hours",
    "dentist on 2026-07-01 at 10:30",
    "mum's birthday on 5 march every year",
    "standup every weekday at 9:15",
    "take the bins out tonight",
    "book the car service next week",
    "I need to renew my passport in 2 weeks",
    "meeting with Sam on friday at half past 2",
    "call the bank",
    "gym mon-fri at 6:30am",
    "reminder: submit the report by 5pm on the 15th",
    "write the quarterly summary for finance, attach last year's figures and send it to everyone on the list",
    "ask Jo whether the 3/15 invoice was paid or is still waiting with accounts",
};

// Pieces the varied sentences are made of.
constexpr std::array kTitles{
    "call mum",
    "buy milk",
    "pay rent",
    "water the plants",
    "email Sam about the report",
    "book the dentist",
    "feed the cat",
    "pick up the kids from school",
    "renew my passport",
    "Stretch",
    "meeting with the team",
    "submit the timesheet",
    "check the oven",
    "text Ana",
    "order flowers for Gran",
    "take medicine",
    "then cook dinner",
    "thank Theo for the standup notes",
    "prepare the slides for the quarterly planning review and share them with the whole department",
    "look into why the garden hose keeps leaking at the tap and buy a new washer if needed",
};
constexpr std::array kFillers{
    "remind me to ",    "Remind me to ",      "please remind me to ", "can you remind me to ",
    "reminder: ",       "set a reminder to ", "set an alarm for ",    "don't forget to ",
    "Don’t forget to ", "I need to ",         "remember to ",         "remind me about ",
};
constexpr std::array kWhens{
    "at 6",
    "at 7:30 pm",
    "7am",
    "by 5pm",
    "at noon",
    "half past 2",
    "quarter to 5",
    "at 8 o'clock",
    "at 13:30",
    "@ 9:45",
    "tomorrow",
    "today at 4",
    "the day after tomorrow",
    "on 2026-07-01",
    "on 5 march",
    "march 5th",
    "on 12/11",
    "on the 15th",
    "next week",
    "next month",
    "this weekend",
    "on friday",
    "next tuesday",
    "tonight",
    "in the morning",
    "this evening",
    "tomorrow evening",
    "in 20 minutes",
    "in half an hour",
    "in a couple of hours",
    "3 hours from now",
    "in 2 weeks",
    "every monday",
    "every monday and thursday",
    "mon-fri",
    "every weekday",
    "on weekends",
    "every day",
    "daily",
    "every evening",
    "weekly",
    "every month",
    "once a year",
};

// A fixed mix: about one sentence in six has no date or time at all.
QStringList variedSentences() {
    QStringList list;
    for (const char* text : kWrittenSentences) {
        list.append(QString::fromUtf8(text));
    }
    // The seed is fixed and std::mt19937 yields the same numbers with every standard library, so
    // the list is the same on each machine. All draws share one sequence: adding a piece or a draw
    // changes later sentences, and old timings no longer compare.
    std::mt19937 random(20260617);
    const auto pick = [&](const auto& pieces) { return pieces[random() % pieces.size()]; };
    while (list.size() < 320) {
        QString text;
        if (random() % 3 == 0) {
            text += QString::fromUtf8(pick(kFillers));
        }
        text += QString::fromUtf8(pick(kTitles));
        // A draw divisible by 6 gives no time phrase; otherwise one or two follow with even odds.
        // Two may clash or repeat, as each is picked without looking at the other.
        const int whens = random() % 6 == 0 ? 0 : int(random() % 2) + 1;
        for (int i = 0; i < whens; ++i) {
            text += (random() % 4 == 0) ? QStringLiteral(", ") : QStringLiteral(" ");
            text += QString::fromUtf8(pick(kWhens));
        }
        list.append(text);
    }
    return list;
}

// The static builds the list at the first call. Both benchmarks call this ahead of their timed
// loop, so the building is not measured.
const QStringList& sentences() {
    static const QStringList list = variedSentences();
    return list;
}

const zivo::LocalDateTime kNow = zivo::LocalDateTime::fromFields(2026, 6, 17, 14, 20, 30, 250000);

// Throughput: every sentence once per iteration.
void BM_ParseReminderSentences(benchmark::State& state) {
    const QStringList& list = sentences();
    for (auto _ : state) {
        for (const QString& text : list) {
            benchmark::DoNotOptimize(zivo::reminders::parseReminder(text, kNow));
        }
    }
    state.counters["sentences"] = double(list.size());
    // kIsRate divides the total by the run's time: 1000 iterations of 320 sentences in 2 seconds
    // show as 160000 per second.
    state.counters["sentences_per_second"] =
        benchmark::Counter(double(state.iterations()) * double(list.size()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_ParseReminderSentences);

// The time of one sentence, each parse timed on its own: what one keystroke on
// the add-reminder screen costs, at the median and at the 99th percentile.
void BM_ParseOneReminderSentence(benchmark::State& state) {
    using Clock = std::chrono::steady_clock;
    const QStringList& list = sentences();
    std::vector<double> micros;
    micros.reserve(1 << 20);
    qsizetype next = 0;
    for (auto _ : state) {
        const Clock::time_point start = Clock::now();
        // The temporary result is destroyed at the end of this statement, before the clock is read
        // again, so each sample includes freeing it as well as parsing.
        benchmark::DoNotOptimize(zivo::reminders::parseReminder(list[next], kNow));
        micros.push_back(std::chrono::duration<double, std::micro>(Clock::now() - start).count());
        next = (next + 1) % list.size();
    }
    // Without samples, size() - 1 would wrap round to a huge unsigned number and the percentile
    // would point far outside the vector.
    if (micros.empty()) {
        return;
    }
    const auto percentile = [&](double p) {
        // The position is cut down to a whole index: with 10 samples, 0.99 * 9 = 8.91 picks index
        // 8, the second largest.
        const auto at = micros.begin() + std::ptrdiff_t(p * double(micros.size() - 1));
        // nth_element puts the right value at this position without a full sort. It reorders the
        // samples, which does not disturb the next call, since only their values count.
        std::nth_element(micros.begin(), at, micros.end());
        return *at;
    };
    state.counters["p50_us"] = percentile(0.50);
    state.counters["p99_us"] = percentile(0.99);
}
BENCHMARK(BM_ParseOneReminderSentence);

}  // namespace
