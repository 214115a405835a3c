// How long the reminder list takes with 500 reminders across Today, Upcoming
// and Done: the first build with the paint of its visible part, and one
// store change (a completion) re-laid out and painted. Offscreen; prints one
// JSON object per case with the median and 95th percentile in milliseconds.

#include "app/base/background_task.h"
#include "app/buddy_stage/active_buddy.h"
#include "app/reminders/testing/in_memory_reminders.h"
#include "app/reminders/views/home_screen.h"
#include "app/reminders/views/screen_navigator.h"
#include "app/voice/testing/silent_dictation.h"
#include "testing/qt/test_fonts.h"
#include "testing/ticker/manual_frame_ticker.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QVBoxLayout>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

using namespace zivo;
using namespace zivo::reminders;

constexpr int kReminders = 500;
constexpr int kRuns = 40;
// Runs 0 to 2 of each case are carried out but not counted, so one-time costs such as filling
// caches stay out of the 40 samples.
constexpr int kWarmUp = 3;

LocalDateTime plus(LocalDateTime t, std::chrono::minutes by) {
    return LocalDateTime(t.wall() + by);
}

// Built from the index and now alone, so each start gets the same list. Today's group needs now
// near midday: its offsets run from 157 minutes before to 159 after, 09:23 to 14:39 at noon.
QList<Reminder> reminderSet(LocalDateTime now) {
    static const char* const kTitles[] = {"Water the plants",
                                          "Call mum about the weekend",
                                          "Pay the invoice for the garden fence that was put up last spring, "
                                          "before the late fee",
                                          "Pills",
                                          "Bins out",
                                          "Book the dentist"};
    QList<Reminder> list;
    for (int i = 0; i < kReminders; ++i) {
        const QString title = QString::fromLatin1(kTitles[i % 6]) + QStringLiteral(" #%1").arg(i);
        // Daily wins where both match, as for 35.
        const Repeat repeat = i % 5 == 0 ? Repeat::daily() : i % 7 == 0 ? Repeat::weekly() : Repeat::none();
        // 150 today (a third of them overdue), 250 upcoming, 100 done.
        using std::chrono::minutes;
        // Upcoming starts 24 hours ahead in steps of 5, so i = 399 is 1269 hours away; done runs
        // from 10 to 109 hours back.
        const LocalDateTime due = i < 150   ? plus(now, minutes((i % 3 == 0 ? -1 : 1) * (10 + i)))
                                  : i < 400 ? plus(now, minutes(60 * (24 + (i - 150) * 5)))
                                            : plus(now, minutes(-60 * (i - 390)));
        Reminder r(QStringLiteral("r%1").arg(i), title, {}, due, repeat, plus(now, minutes(-60 * 500)));
        // Still in the past, as the latest of these was due 10 hours before now.
        if (i >= 400) r = r.copyWith({.completedAt = plus(due, minutes(5))});
        if (i % 11 == 0) r = r.copyWith({.isAlarm = true});
        list.append(r);
    }
    return list;
}

// Handling an event can post another, so one pass may leave work behind; three passes bound the
// wait instead of looping until nothing is left.
void drain() {
    for (int i = 0; i < 3; ++i) QCoreApplication::processEvents();
}

// Needs at least one sample. With 40, the median is index 20, the upper of the middle pair, and
// the 95th percentile is index 38, the second slowest.
void report(const char* name, std::vector<double> samples) {
    std::sort(samples.begin(), samples.end());
    const double median = samples[samples.size() / 2];
    const double p95 = samples[std::min(samples.size() - 1, size_t(double(samples.size()) * 0.95))];
    std::printf("{\"case\": \"%s\", \"median_ms\": %.3f, \"p95_ms\": %.3f, \"reminders\": %d}\n", name, median, p95,
                kReminders);
    std::fflush(stdout);
}

}  // namespace

int main(int argc, char** argv) {
    // Read when QApplication is constructed, so it must be set before; a platform chosen by the
    // caller stays.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QApplication::setFont(QFont(zivo::testing::registerDejaVuSans()));
    const LocalDateTime now = *LocalDateTime::parse(u"2026-06-17T12:00", LocalZone::system());
    auto clock = std::make_shared<FixedClock>(now, LocalZone::system());
    zivo::testing::InMemoryReminders reminders(clock);
    bool seeded = false;
    // The lambda captures nothing: its closure dies with this statement, while parameters live on
    // in the coroutine's frame. The references stay valid because main waits for seeded below.
    runInBackground(
        [](zivo::testing::InMemoryReminders& r, QList<Reminder> list, bool& done) -> QCoro::Task<void> {
            co_await r.seed(std::move(list));
            done = true;
        }(reminders, reminderSet(now), seeded),
        QStringLiteral("seed"));
    while (!seeded) QCoreApplication::processEvents();

    zivo::testing::ManualFrameTickerProvider tickers;
    buddy_stage::ActiveBuddy buddy;
    voice::testing::SilentDictation dictation;
    AppNav nav;
    BuddyLines lines;
    const HomeScreen::Services services{.screens = {.scheduler = reminders.scheduler(),
                                                    .settings = reminders.store().settings().listenable(),
                                                    .dictation = dictation,
                                                    .nav = &nav,
                                                    .clock = *clock,
                                                    .mascot = {.tickers = tickers, .buddy = buddy},
                                                    .clockMode = [] { return ClockMode::twelveHour; }},
                                        .reminders = reminders.store().reminders(),
                                        .lines = lines};

    // grab() renders at once, so layout and painting fall inside the caller's timing rather than
    // waiting for a paint event. The window owns the widgets in its layout, and the caller deletes
    // it.
    const auto open = [&] {
        auto* window = new QWidget;
        window->resize(720, 900);
        auto* layout = new QVBoxLayout(window);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->addWidget(new ScreenNavigator(new HomeScreen(services)));
        window->show();
        window->grab();
        return window;
    };

    std::vector<double> build;
    for (int run = 0; run < kWarmUp + kRuns; ++run) {
        QElapsedTimer timer;
        timer.start();
        QWidget* window = open();
        // Read before the window is torn down, so neither its deletion nor the events left over
        // count towards a sample.
        const double ms = double(timer.nsecsElapsed()) / 1e6;
        if (run >= kWarmUp) build.push_back(ms);
        delete window;
        drain();
    }
    report("first build and paint", build);

    // One window serves all runs here, so building it is not measured; draining first keeps its
    // leftover events out of the first run.
    QWidget* window = open();
    drain();
    std::vector<double> change;
    for (int run = 0; run < kWarmUp + kRuns; ++run) {
        // An open reminder of today is completed, then opened again.
        const Reminder before = reminders.list().at(run % 100);
        const Reminder after =
            before.isCompleted() ? before.copyWith({.clearCompletedAt = true}) : before.copyWith({.completedAt = now});
        QElapsedTimer timer;
        timer.start();
        runInBackground(reminders.store().reminders().upsert(after), QStringLiteral("change"));
        // Forces the repaint inside the timed span; events still queued afterwards run untimed in
        // drain().
        window->grab();
        const double ms = double(timer.nsecsElapsed()) / 1e6;
        if (run >= kWarmUp) change.push_back(ms);
        drain();
    }
    report("one completion re-laid out", change);
    // Deleted while the store, clock and tickers it was given still exist.
    delete window;
    return 0;
}
