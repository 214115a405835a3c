/*
 * Wires a real delivery controller, buddy, store and bridge to fakes and turns what passes between
 * them into one time-stamped log. The constructor hooks up the listeners before it makes the
 * controller; start then opens the bridge before the controller begins. advance, emitEvent and run
 * drive a scenario and end with pump, so queued answers have been handled by the time a test calls
 * take or state.
 */
#include "app/delivery/testing/delivery_harness.h"

#include "app/delivery/testing/in_memory_storage.h"
#include "testing/channels/encodable_json.h"
#include "testing/qt/qt_test_support.h"

#include <QCoreApplication>
#include <QEventLoop>

#include <chrono>
#include <exception>
#include <stdexcept>
#include <utility>

namespace zivo::delivery::testing {

namespace {

double seconds(Microseconds d) {
    return std::chrono::duration<double>(d).count();
}

std::string text(const QString& value) {
    return value.toStdString();
}

// Takes both arguments by value because the coroutine may outlive the call in run, and references
// would dangle once it suspends. A failure that is not a std::exception is not passed to failed.
QCoro::Task<void> capture(QCoro::Task<void> task, std::function<void(const QString&)> failed) {
    try {
        co_await std::move(task);
    } catch (const std::exception& error) {
        failed(QString::fromUtf8(error.what()));
    }
}

template <typename T>
T await(QCoro::Task<T> task) {
    return zivo::testing::runTask(std::move(task));
}

}  // namespace

QString placeName(buddy_stage::BuddyPlace place) {
    switch (place) {
        case buddy_stage::BuddyPlace::strip:
            return QStringLiteral("strip");
        case buddy_stage::BuddyPlace::returning:
            return QStringLiteral("returning");
        case buddy_stage::BuddyPlace::stage:
            return QStringLiteral("stage");
        case buddy_stage::BuddyPlace::climbing:
            return QStringLiteral("climbing");
        case buddy_stage::BuddyPlace::dragging:
            return QStringLiteral("dragging");
    }
    return {};
}

LocalDateTime DeliveryHarness::defaultNow() {
    return *LocalDateTime::parse(u"2026-06-01T09:59:00");
}

// Members are initialised in the order the class declares them: clock_ before origin_ and timers_,
// messenger_ before host_ and bridge_, which take its two ends. The timer source sets the same
// clock the store and controller get, so moving the timers moves their time too.
DeliveryHarness::DeliveryHarness(Options options)
    : clock_(std::make_shared<FixedClock>(defaultNow())),
      origin_(clock_->nowInstant()),
      timers_({[this] { return clock_->nowInstant().time_since_epoch(); },
               [this](Microseconds time) { clock_->set(Instant{time}); }}),
      host_(messenger_.hostEnd()),
      bridge_(messenger_.appEnd()) {
    zivo::testing::ensureQtApp();
    store_ = await(documents::ZivoStore::open(std::make_unique<InMemoryStorage>(), clock_));
    host_.answer(QStringLiteral("getDisplays"), options.displays);
    host_.answer(QStringLiteral("getBuddyHome"), options.home);
    host_.onCall = [this](const QString& method, const engine::EncodableValue& args) {
        log({{"host", text(method)}, {"args", args.isNull() ? Json::object() : zivo::testing::toJson(args)}});
    };
    scheduler_.onCall = [this](const QString& call, const QString& id, std::optional<Microseconds> duration) {
        Json line{{"scheduler", text(call)}, {"id", text(id)}};
        if (duration) line["seconds"] = seconds(*duration);
        log(std::move(line));
    };
    speaker_.onSay = [this](const QString& line) { log({{"say", text(line)}}); };
    QObject::connect(&buddy_, &buddy_stage::ActiveBuddy::changed, &buddy_, [this] {
        // Told of focus changes too; only a new place counts.
        if (buddy_.history().size() == placesSeen_) return;
        placesSeen_ = buddy_.history().size();
        const buddy_stage::BuddyPlace place = buddy_.place();
        Json line{{"place", text(placeName(place))}};
        if (place == buddy_stage::BuddyPlace::returning) {
            line["x"] = buddy_.x() ? Json(*buddy_.x()) : Json(nullptr);
            line["fromLeft"] = buddy_.fromLeft();
        }
        log(std::move(line));
    });
    store_->reminders().listenable().addListener([this](const QList<reminders::Reminder>& list) {
        for (const reminders::Reminder& reminder : list) {
            // The first sight of an id puts 0 in the map, so a reminder stored with no nudges logs
            // nothing, while one stored with 2 logs a line at once. List changes that leave the
            // count alone stay silent.
            int& known = nudgeCounts_[reminder.id()];
            if (reminder.nudgeCount() != known) {
                known = reminder.nudgeCount();
                log({{"store", text(reminder.id())}, {"nudgeCount", known}});
            }
        }
    });
    const bool reduceMotion = options.reduceMotion;
    // Made last, once the fakes it refers to are ready, and declared last in the class so that it
    // is destroyed before them.
    controller_ = std::make_unique<ReminderDeliveryController>(
        DeliveryServices{*store_, scheduler_, speaker_, bridge_, lines_, timers_, *clock_, true}, buddy_,
        [reduceMotion] { return reduceMotion; });
}

DeliveryHarness::~DeliveryHarness() {
    // A card a test let go with deleteLater still points at this harness's
    // buddy; it goes now, not in some later test's event loop.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    // Disposed and pumped while the members still exist, so that answers already queued for
    // waiting coroutines arrive before the objects they use are gone.
    controller_->dispose();
    pump();
}

void DeliveryHarness::start() {
    // A failed init is logged as a failed line and does not stop the controller from starting.
    run(bridge_.init(), QStringLiteral("init"));
    controller_->start();
    pump();
}

void DeliveryHarness::pump() {
    // Each answer may start another call answered a turn later; a few dozen
    // turns reach the end of any chain the controller makes.
    for (int i = 0; i < 40; ++i) QCoreApplication::processEvents(QEventLoop::AllEvents);
}

// Goes from timer to timer instead of jumping to the end, so a callback sees the clock at its own
// due time. Pending timers are read again in each round because a callback may start new ones:
// advancing 10 seconds with a 4 second timer that starts a 5 second one fires at 4 and 9, then
// moves the last second.
void DeliveryHarness::advance(Microseconds by) {
    const Instant end = clock_->nowInstant() + by;
    for (;;) {
        const std::vector<Microseconds> pending = timers_.pending();
        std::optional<Microseconds> soonest;
        for (const Microseconds left : pending) {
            if (!soonest || left < *soonest) soonest = left;
        }
        // A timer due exactly at the end still fires, since only a later one breaks the loop.
        if (!soonest || clock_->nowInstant() + *soonest > end) break;
        timers_.advance(*soonest);
        pump();
    }
    timers_.advance(end - clock_->nowInstant());
    pump();
}

void DeliveryHarness::setNow(LocalDateTime now) {
    clock_->set(now);
    origin_ = clock_->nowInstant();
}

double DeliveryHarness::t() const {
    return seconds(clock_->nowInstant() - origin_);
}

void DeliveryHarness::putReminder(const reminders::Reminder& reminder) {
    await(store_->reminders().upsert(reminder));
}

// The last argument is the default start time, not the harness clock, so setNow does not affect
// it.
reminders::Reminder DeliveryHarness::reminder(const QString& id, const QString& title, LocalDateTime due) {
    return reminders::Reminder(id, title, QString(), due, reminders::Repeat::none(), defaultNow());
}

void DeliveryHarness::emitEvent(reminders::ReminderEvent event) {
    scheduler_.events().add(event);
    pump();
}

// The task from capture is dropped, which leaves its coroutine running. One still waiting after
// the pump, for instance on a held host method, goes on when answered, and a failure is logged
// with that later t.
void DeliveryHarness::run(QCoro::Task<void> task, const QString& action) {
    capture(std::move(task), [this, action](const QString& why) {
        log({{"failed", text(action)}, {"why", text(why)}});
    });
    pump();
}

CustomDelivery DeliveryHarness::custom(const QString& id, const QString& title, const QString& line, bool failSnooze,
                                       bool failDone) {
    CustomDelivery out;
    out.id = id;
    out.title = title;
    out.line = line;
    out.heading = QStringLiteral("New mail");
    out.doneLabel = QStringLiteral("Read");
    out.snoozeLabel = QStringLiteral("Later");
    out.dismissLabel = QStringLiteral("Dismiss");
    out.icon = QStringLiteral("mark_email_read");
    out.snoozeFor = std::chrono::minutes(30);
    out.doneReply = QStringLiteral("custom done");
    out.snoozeReply = QStringLiteral("custom later");
    // Logs before it may fail, so a failing callback still leaves its line. co_return makes the
    // lambda a coroutine, so the exception is kept in the task for whoever awaits it. The body
    // never suspends midway, so the captures are read while the closure is still alive.
    out.onDone = [this, id, failDone]() -> QCoro::Task<void> {
        log({{"callback", "onDone"}, {"id", text(id)}});
        if (failDone) throw std::runtime_error("the mail service is down");
        co_return;
    };
    out.onSnooze = [this, id, failSnooze](Microseconds duration) -> QCoro::Task<void> {
        log({{"callback", "onSnooze"}, {"id", text(id)}, {"seconds", seconds(duration)}});
        if (failSnooze) throw std::runtime_error("the mail service is down");
        co_return;
    };
    return out;
}

// Unset optional values are written as null instead of left out, so a delivery on stage gives the
// same keys in every phase.
Json DeliveryHarness::state() const {
    Json current = nullptr;
    if (const std::shared_ptr<Delivery>& d = controller_->current()) {
        current = Json{
            {"id", text(d->reminder.id())},
            {"phase", text(deliveryPhaseName(d->phase))},
            {"nudgeLevel", d->nudgeLevel},
            {"line", text(d->line)},
            {"leaving", d->leaving},
            {"inPopup", d->inPopup},
            {"entrance", d->entrance ? Json(text(buddyEntranceName(*d->entrance))) : Json(nullptr)},
            {"landed", d->landed},
            {"entranceDone", d->entranceDone},
            {"side", d->side},
            {"snoozedFor", d->snoozedFor ? Json(seconds(*d->snoozedFor)) : Json(nullptr)},
            {"reduceMotion", d->reduceMotion},
        };
    }
    Json queue = Json::array();
    for (const QueuedReminder& entry : controller_->queue())
        queue.push_back({{"id", text(entry.id)}, {"level", entry.level}});
    Json customQueue = Json::array();
    for (const CustomDelivery& entry : controller_->customQueue()) customQueue.push_back(text(entry.id));
    Json pendingClimb = nullptr;
    if (const auto& pending = controller_->pendingClimb())
        pendingClimb = Json{{"id", text(pending->id)}, {"side", pending->plan->side()}};
    return Json{{"t", t()},
                {"current", current},
                {"queue", queue},
                {"customQueue", customQueue},
                {"place", text(placeName(buddy_.place()))},
                {"pendingClimb", pendingClimb}};
}

std::vector<Json> DeliveryHarness::take() {
    return std::exchange(log_, {});
}

// update overwrites equal keys, so a line with its own t would replace the stamp; callers leave
// that key out.
void DeliveryHarness::log(Json line) {
    Json out{{"t", t()}};
    out.update(line);
    log_.push_back(std::move(out));
}

}  // namespace zivo::delivery::testing
