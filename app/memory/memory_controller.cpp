/*
 * Keeps a local copy of the backend's Memory state and of one day's items and segments, and tells
 * listeners when they may have changed. Requests go out through the ports as coroutines, and their
 * answers replace or extend that copy. Two timers drive the automatic report and the evening
 * summary once start() has run. The controller may be destroyed while a request is under way, so a
 * coroutine that uses it after a wait first copies the shared alive_ flag and checks it on waking.
 */
#include "app/memory/memory_controller.h"

#include "app/backend_link/backend_failure.h"
#include "app/base/background_task.h"
#include "app/memory/memory_command.h"
#include "app/memory/memory_filters.h"
#include "app/memory/memory_wording.h"

#include <QDebug>
#include <QRegularExpression>

namespace zivo::memory {

namespace {

// Shown for any failure that reaches load(), whatever the cause; the other errors add their own
// sentence from plainError().
const QString kNeedsBackend = QStringLiteral("Memory needs the backend. Check that Zivo is connected.");

// The sentence of the failure being handled, as the user reads it.
QString plainError() {
    return assistant::errorText(std::current_exception());
}

// Bodies are made outside the coroutines: the compiler mishandles braced
// JSON with text literals inside a coroutine.
Json settingsBody(std::initializer_list<std::pair<const char*, Json>> entries) {
    Json body = Json::object();
    for (const auto& [key, value] : entries) body[key] = value;
    return body;
}

Json scopeBody(const char* scope) {
    Json body = Json::object();
    body["scope"] = scope;
    return body;
}

Json listOf(const std::vector<MemoryItem>& items) {
    Json list = Json::array();
    for (const MemoryItem& item : items) list.push_back(item.data());
    return list;
}

std::vector<MemoryItem> itemsIn(const Json& list) {
    return itemsOf(list);
}

}  // namespace

MemoryController::MemoryController(Ports ports) : ports_(std::move(ports)) {}

// Coroutines still waiting hold a copy of this shared flag and return when they find it false,
// without touching the controller.
MemoryController::~MemoryController() {
    *alive_ = false;
}

int MemoryController::addListener(std::function<void()> listener) {
    listeners_.emplace(++lastListener_, std::move(listener));
    return lastListener_;
}

void MemoryController::removeListener(int id) {
    listeners_.erase(id);
}

LocalDateTime MemoryController::now() const {
    return ports_.zone.fromInstant(ports_.clock.nowInstant());
}

std::chrono::local_days MemoryController::today() const {
    return dayOf(now());
}

// Fixed at the first use and then kept, past midnight too, until loadDay() chooses another day.
std::chrono::local_days MemoryController::day() const {
    if (!day_) day_ = today();
    return *day_;
}

// Worked out against the clock at each call, so a pause can run out with no word from the backend;
// runTick() then picks up a changed indicator.
bool MemoryController::paused() const {
    return state().paused(epochOf(now(), ports_.zone));
}
bool MemoryController::capturing() const {
    return state().capturing(epochOf(now(), ports_.zone));
}
QString MemoryController::indicator() const {
    return state().indicator(epochOf(now(), ports_.zone));
}
QString MemoryController::statusLine() const {
    return memoryStatusLine(state(), now(), ports_.zone);
}

// No value means there is nothing to count: Memory is off, the day has no items or is not today.
// Zero means that today's items are all done; three items with one done give 2.
std::optional<int> MemoryController::openToday() const {
    if (!enabled() || items_.empty() || !viewingToday()) return std::nullopt;
    return int(std::count_if(items_.begin(), items_.end(), [](const MemoryItem& i) { return !i.done(); }));
}

void MemoryController::log(const QString& line) const {
    if (ports_.log)
        ports_.log(line);
    else
        qDebug().noquote() << QStringLiteral("Zivo memory: ") + line;
}

void MemoryController::notify() {
    if (disposed_) return;
    const QString current = indicator();
    if (current != lastIndicator_) {
        lastIndicator_ = current;
        if (ports_.setIndicator) ports_.setIndicator(current);
    }
    // A copy, since a listener may add or remove listeners while the loop runs, which could break
    // an iteration over the member.
    const auto listeners = listeners_;
    for (const auto& [id, listener] : listeners) listener();
}

// Replaces the whole state, so the counts that captureHeard() raised on its own give way to the
// backend's.
void MemoryController::apply(Json state) {
    state_ = std::move(state);
    loaded_ = true;
    error_.reset();
}

QCoro::Task<void> MemoryController::load() {
    const auto alive = alive_;
    try {
        Json answer = co_await ports_.request(QStringLiteral("/memory/state"), std::nullopt);
        if (!*alive) co_return;
        apply(std::move(answer));
        // Quiet, so that state and day reach the listeners in the one notify() below. A failed
        // request for the day is handled inside loadDay() and sets no error.
        co_await loadDay(startOfDay(day()), false);
        if (!*alive) co_return;
    } catch (...) {
        if (!*alive) co_return;
        error_ = kNeedsBackend;
        log(QStringLiteral("state failed"));
    }
    notify();
}

QCoro::Task<void> MemoryController::loadDay(LocalDateTime date, bool notifyAfter) {
    const auto alive = alive_;
    const std::chrono::local_days wanted = dayOf(date);
    // Set before the request goes out. If the 9th is asked for and then the 10th, a late answer
    // for the 9th finds day() at the 10th and is dropped.
    day_ = wanted;
    Json body = Json::object();
    body["day"] = json::fromQString(dayKey(startOfDay(wanted)));
    try {
        const Json answer = co_await ports_.request(QStringLiteral("/memory/day"), body);
        if (!*alive) co_return;
        // A later choice of day wins over an earlier answer still on its way.
        if (day() == wanted) {
            items_ = itemsOf(json::member(answer, "items"));
            segments_ = segmentsOf(json::member(answer, "segments"));
        }
    } catch (...) {
        if (!*alive) co_return;
        // A late failure must not empty the lists of a day chosen since. A failure for the chosen
        // day does empty them, so that no other day's items stay under its date.
        if (day() == wanted) {
            items_.clear();
            segments_.clear();
        }
    }
    if (notifyAfter) notify();
}

// If today is on view, its lists are refreshed along the way; otherwise today is fetched apart and
// the chosen day stays as it is.
QCoro::Task<Json> MemoryController::todayItems() {
    const auto alive = alive_;
    if (viewingToday()) {
        co_await loadDay(startOfDay(today()), true);
        if (!*alive) co_return Json::array();
        co_return listOf(items_);
    }
    Json body = Json::object();
    body["day"] = json::fromQString(dayKey(startOfDay(today())));
    // A failure here reaches the caller, whereas loadDay() above turns one into empty lists.
    const Json answer = co_await ports_.request(QStringLiteral("/memory/day"), body);
    co_return listOf(itemsIn(json::member(answer, "items")));
}

void MemoryController::start() {
    if (!reportTimer_) armReport();
    if (!tickTimer_) armTick();
}

void MemoryController::armReport() {
    reportTimer_ = ports_.timers.start(kReportEvery, [this] {
        armReport();
        runTimedReport();
    });
}

void MemoryController::armTick() {
    tickTimer_ = ports_.timers.start(kTickEvery, [this] {
        armTick();
        runTick();
    });
}

// alive_ stays true here: requests under way still finish and store their answers, but notify() no
// longer tells anyone.
void MemoryController::dispose() {
    reportTimer_.reset();
    tickTimer_.reset();
    disposed_ = true;
    listeners_.clear();
}

void MemoryController::runTimedReport() {
    const MemoryState s = state();
    if (!s.enabled || !s.useAi || s.unreported <= 0 || reporting_) return;
    // The controller goes in as a parameter because a coroutine lambda's captures would die with
    // the lambda at the end of this statement. The wrapper also drops the text that report()
    // returns.
    runInBackground([](MemoryController& self) -> QCoro::Task<void> { co_await self.report(); }(*this),
                    QStringLiteral("memory report"));
}

void MemoryController::runTick() {
    if (indicator() != lastIndicator_) notify();
    runInBackground(eveningCheck(), QStringLiteral("memory evening"));
}

QCoro::Task<void> MemoryController::eveningCheck() {
    const auto alive = alive_;
    const MemoryState s = state();
    if (!s.enabled || !s.eveningSummary) co_return;
    const LocalDateTime present = now();
    const QString todayKey = dayKey(present);
    if (ports_.eveningDay && ports_.eveningDay() == todayKey) co_return;
    const auto [hour, minute] = eveningClock(s.eveningTime);
    const LocalDateTime evening = ports_.zone.dateTime(present.year(), present.month(), present.day(), hour, minute);
    // With the evening set to 18:30, a tick at 18:29 stops here and one at 18:30 or later goes on.
    if (present < evening) co_return;
    // Left before the day is marked, so a later tick tries again once the quiet has ended.
    if (ports_.isQuiet && ports_.isQuiet()) co_return;
    // The day counts as done before anything can fail.
    if (ports_.setEveningDay) ports_.setEveningDay(todayKey);
    try {
        const Json items = co_await todayItems();
        if (!*alive) co_return;
        Json open = Json::array();
        for (const Json& item : items)
            if (!MemoryItem(item).done()) open.push_back(item);
        log(QStringLiteral("evening summary, %1 open").arg(open.size()));
        // With nothing open no summary goes out, yet the day stays marked.
        if (!open.empty() && ports_.deliverEvening) ports_.deliverEvening(std::move(open));
    } catch (...) {
        if (*alive) log(QStringLiteral("evening summary failed"));
    }
}

QCoro::Task<bool> MemoryController::captureHeard(assistant::HeardSegment segment) {
    const auto alive = alive_;
    // Noted before any refusal, so it is known even while nothing is captured.
    if (segment.onDevice) lastOnDevice_ = segment.onDevice;
    if (!capturing()) co_return false;
    // Noise and echoes are refused here, before a request is made, so their text is not sent to
    // the backend.
    if (isMemoryNoise(segment.text)) {
        log(QStringLiteral("capture refused: noise, %1 characters").arg(segment.text.size()));
        co_return false;
    }
    if (!segment.recentSpeech.isEmpty() && isLikelyEcho(segment.text, segment.recentSpeech)) {
        log(QStringLiteral("capture refused: echo, %1 characters").arg(segment.text.size()));
        co_return false;
    }
    // With neither time given both are now; with only an end, the segment starts and ends there.
    const LocalDateTime end = segment.end.value_or(now());
    const LocalDateTime start = segment.start.value_or(end);
    Json body = Json::object();
    body["text"] = json::fromQString(segment.text);
    body["start"] = epochOf(start, ports_.zone);
    body["end"] = epochOf(end, ports_.zone);
    if (segment.confidence) body["confidence"] = *segment.confidence;
    if (segment.app) body["app"] = json::fromQString(*segment.app);
    if (segment.onDevice) body["on_device"] = *segment.onDevice;
    try {
        const Json answer = co_await ports_.request(QStringLiteral("/memory/segment"), body);
        if (!*alive) co_return false;
        if (json::member(answer, "saved") != Json(true)) {
            log(QStringLiteral("capture not kept: %1").arg(json::memberText(answer, "reason")));
            co_return false;
        }
        // Raises both counts by one here instead of asking for the state again; runTimedReport()
        // relies on this, as it does nothing while unreported is 0. With no state yet, an empty
        // object is the start.
        Json state = state_;
        if (!state.is_object()) state = Json::object();
        state["segments_today"] = json::truncatedInteger(json::member(state_, "segments_today")).value_or(0) + 1;
        state["unreported"] = json::truncatedInteger(json::member(state_, "unreported")).value_or(0) + 1;
        state_ = std::move(state);
        if (viewingToday()) {
            static const QRegularExpression space(QStringLiteral("\\s+"));
            Json line = Json::object();
            line["id"] = json::member(answer, "id");
            // Only the line on view is tidied, with runs of white space made one space; the
            // backend got the text as heard.
            line["text"] = json::fromQString(QString(segment.text).replace(space, QStringLiteral(" ")).trimmed());
            line["start"] = body["start"];
            line["app"] = segment.app ? json::fromQString(*segment.app) : Json(nullptr);
            std::vector<MemorySegment> segments = segments_;
            segments.emplace_back(std::move(line));
            segments_ = std::move(segments);
        }
        log(QStringLiteral("capture saved, %1 characters").arg(segment.text.size()));
        notify();
        co_return true;
    } catch (...) {
        if (*alive) log(QStringLiteral("capture failed"));
        co_return false;
    }
}

QCoro::Task<void> MemoryController::capture(assistant::HeardSegment segment) {
    co_await captureHeard(std::move(segment));
}

QCoro::Task<void> MemoryController::saveSettings(Json changes) {
    const auto alive = alive_;
    QStringList keys;
    for (const auto& [key, value] : changes.items()) keys.append(QString::fromStdString(key));
    try {
        Json answer = co_await ports_.request(QStringLiteral("/memory/settings"), changes);
        if (!*alive) co_return;
        apply(std::move(answer));
        log(QStringLiteral("settings saved: ") + keys.join(QStringLiteral(", ")));
    } catch (...) {
        if (!*alive) co_return;
        // state_ is untouched, so the old settings stay on view beside the error.
        error_ = QStringLiteral("Could not change Memory. ") + plainError();
        log(QStringLiteral("settings refused: ") + keys.join(QStringLiteral(", ")));
    }
    notify();
}

QCoro::Task<void> MemoryController::turnOn() {
    return saveSettings(settingsBody({{"enabled", true}, {"asked", true}}));
}

// Also ends a pause: turnOn() does not send paused_until, so Memory could otherwise come back on
// still paused.
QCoro::Task<void> MemoryController::turnOff() {
    return saveSettings(settingsBody({{"enabled", false}, {"paused_until", nullptr}}));
}

QCoro::Task<void> MemoryController::notNow() {
    return saveSettings(settingsBody({{"asked", true}}));
}

// The hour counts from now, in seconds, so a second call during a pause sets the end anew rather
// than adding to it.
QCoro::Task<void> MemoryController::pauseForAnHour() {
    return saveSettings(settingsBody({{"paused_until", epochOf(now(), ports_.zone) + 3600.0}}));
}

QCoro::Task<void> MemoryController::pauseUntilTomorrow() {
    return saveSettings(settingsBody({{"paused_until", tomorrowMorning(now(), ports_.zone)}}));
}

QCoro::Task<void> MemoryController::resume() {
    return saveSettings(settingsBody({{"paused_until", nullptr}}));
}

QCoro::Task<void> MemoryController::setStatus(MemoryItem item, QString status) {
    const auto alive = alive_;
    Json body = Json::object();
    body["id"] = item.id();
    body["status"] = json::fromQString(status);
    try {
        co_await ports_.request(QStringLiteral("/memory/item"), body);
        if (!*alive) co_return;
    } catch (...) {
        if (!*alive) co_return;
        error_ = QStringLiteral("Could not change that point. ") + plainError();
    }
    // Runs after a failure too, so the list shows what the backend holds. It also does the
    // notifying, and it leaves error_ as set above.
    co_await loadDay(startOfDay(day()), true);
}

QCoro::Task<bool> MemoryController::remove(Json body) {
    const auto alive = alive_;
    const QString scope = json::memberText(body, "scope");
    bool removed = false;
    try {
        Json answer = co_await ports_.request(QStringLiteral("/memory/delete"), body);
        if (!*alive) co_return false;
        // The log line comes before apply(), which moves the answer away.
        log(QStringLiteral("deleted %1: %2 lines")
                .arg(scope)
                .arg(json::truncatedInteger(json::member(answer, "removed")).value_or(0)));
        apply(std::move(answer));
        removed = true;
    } catch (...) {
        if (!*alive) co_return false;
        error_ = QStringLiteral("Could not delete. ") + plainError();
        log(QStringLiteral("delete %1 failed").arg(scope));
    }
    co_await loadDay(startOfDay(day()), true);
    co_return removed;
}

QCoro::Task<bool> MemoryController::deleteSegment(MemorySegment segment) {
    Json body = scopeBody("segment");
    body["id"] = segment.id();
    return remove(std::move(body));
}

QCoro::Task<bool> MemoryController::deleteToday() {
    return remove(scopeBody("today"));
}

QCoro::Task<bool> MemoryController::deleteAll() {
    return remove(scopeBody("all"));
}

// Failures go to the caller, and the items on view are left alone.
QCoro::Task<Json> MemoryController::search(QString query) {
    log(QStringLiteral("search, %1 characters").arg(query.size()));
    Json body = Json::object();
    body["query"] = json::fromQString(query);
    co_return co_await ports_.request(QStringLiteral("/memory/search"), body);
}

QCoro::Task<QString> MemoryController::report() {
    const auto alive = alive_;
    if (reporting_) co_return QStringLiteral("Already updating.");
    // Set before the first wait, so a second call, by hand or from the timer, finds it.
    reporting_ = true;
    notify();
    QString line;
    try {
        const Json answer = co_await ports_.requestLong(QStringLiteral("/memory/report"), Json::object());
        if (!*alive) co_return QString();
        if (const Json& state = json::member(answer, "state"); state.is_object()) apply(state);
        co_await loadDay(startOfDay(day()), false);
        if (!*alive) co_return QString();
        line = reportLine(answer);
        log(QStringLiteral("report: ") +
            (json::memberText(answer, "reason").isEmpty()
                 ? QStringLiteral("%1 calls").arg(json::truncatedInteger(json::member(answer, "calls")).value_or(0))
                 : json::memberText(answer, "reason")));
    } catch (...) {
        if (!*alive) co_return QString();
        line = QStringLiteral("Could not update the report. ") + plainError();
        log(QStringLiteral("report failed"));
    }
    // Reached after success and failure alike; left set, it would refuse every later report. The
    // early returns above need no reset, as the controller is gone by then.
    reporting_ = false;
    notify();
    co_return line;
}

std::optional<assistant::MemoryCommand> MemoryController::parseCommand(const QString& text) const {
    return parseMemoryCommand(text);
}

Json MemoryController::topItems(const Json& items) const {
    return listOf(topMemoryItems(itemsIn(items)));
}

QString MemoryController::spokenSearchAnswer(const QString& topic, const Json& answer) const {
    return memory::spokenSearchAnswer(topic, answer, ports_.zone);
}

QString MemoryController::spokenItems(const Json& items) const {
    return spokenMemoryItems(itemsIn(items));
}

// Anything but an object is treated as an item with no fields. The parameter hides the method
// now(), so the caller's time counts.
Json MemoryController::reminderAction(const Json& item, LocalDateTime now) const {
    return memoryReminderAction(MemoryItem(item.is_object() ? item : Json::object()), now);
}

}  // namespace zivo::memory
