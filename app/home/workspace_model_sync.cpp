// The data sync with the backend: the legacy notes at start, then the phone
// remote's polling, the one-time move of old tasks and the settings.
#include "app/base/background_task.h"
#include "app/home/startup_rules.h"
#include "app/home/workspace_model.h"
#include "app/reminders/actions/import_backend_tasks.h"

namespace zivo::home {

namespace {

// The wait between two polls of the phone remote; armConnectionPoll() uses it for each round.
constexpr auto kConnectionPollEvery = std::chrono::seconds(2);

}  // namespace

// Tells the backend the legacy notes and applies its answer. The follow-up tasks start in the
// background, so the load ends without waiting for them.
QCoro::Task<void> WorkspaceModel::load() {
    // On a first install the backend can take long enough to start that the
    // user's first request runs by now; the load then follows it.
    if (home().busy) {
        // However many calls arrive while busy, one flag is kept, and loadWhenIdle() turns it into
        // a single load.
        loadWanted_ = true;
        co_return;
    }
    // Cleared before the first wait, so a load asked for while this one runs sets it again and is
    // not lost.
    loadWanted_ = false;
    ports_.home.startBackendWork();
    try {
        Json body = Json::object();
        body["notes"] = legacyNotes(links().preferences.textValue(QStringLiteral("notes")));
        const Json answer = co_await links().backend.request(QStringLiteral("/bootstrap"), std::move(body));
        // The model may have been disposed during the wait; then the answer is dropped and neither
        // polling nor any follow-up begins.
        if (mounted()) {
            ports_.home.apply(answer);
            startConnectionPolling();
            runInBackground(importBackendTasksOnce(), QStringLiteral("moving old tasks"));
            runInBackground(loadSpeechSettings(), QStringLiteral("speech settings"));
            runInBackground(ports_.home.loadAIStatus(), QStringLiteral("AI status"));
            runInBackground(links().mail.load(), QStringLiteral("mail"));
            runInBackground(links().memory.load(), QStringLiteral("memory"));
            links().memory.start();
        }
    } catch (...) {
        // Also reached when applying the answer throws, not just when the request fails.
        ports_.home.markOffline();
    }
    // Runs after success and failure alike, since the catch lets no exception past; it pairs with
    // startBackendWork().
    ports_.home.endBackendWork();
}

void WorkspaceModel::loadWhenIdle() {
    // The flag is left for load() to clear once it really begins.
    if (loadWanted_ && !home().busy && mounted()) runInBackground(load(), QStringLiteral("data load"));
}

void WorkspaceModel::startConnectionPolling() {
    // A held timer means polling is under way, so a repeated load() does not start a second chain.
    if (connectionPoll_) return;
    runInBackground(ports_.home.pollConnections(), QStringLiteral("connection poll"));
    armConnectionPoll();
}

// The timer fires once, so each firing arms the next. The two seconds count from the firing, not
// from the poll's answer.
void WorkspaceModel::armConnectionPoll() {
    connectionPoll_ = links().timers.start(kConnectionPollEvery, [this] {
        runInBackground(ports_.home.pollConnections(), QStringLiteral("connection poll"));
        armConnectionPoll();
    });
}

void WorkspaceModel::cancelConnectionPolling() {
    // Emptying the pointer also lets startConnectionPolling() begin again later.
    connectionPoll_.reset();
}

QCoro::Task<void> WorkspaceModel::importBackendTasksOnce() {
    const QString done = QStringLiteral("reminders_imported_from_backend");
    if (links().preferences.boolValue(done).value_or(false)) co_return;
    try {
        const Json answer = co_await links().backend.request(QStringLiteral("/tasks"));
        const int imported =
            co_await reminders::importBackendTasks(links().reminders, mapEntries(answer, "tasks"), links().clock.now());
        // Set after the import has returned, so a failed request or import leaves it unset. An
        // import of no tasks sets it too, but shows no notice.
        co_await links().preferences.setBool(done, true);
        if (imported > 0 && mounted()) notify(movedTasksNotice(imported), false);
    } catch (...) {
        // Tried again at the next start.
    }
}

QCoro::Task<void> WorkspaceModel::loadSpeechSettings() {
    try {
        const Json speech = co_await links().backend.request(QStringLiteral("/speech/settings"));
        // Just a JSON true switches it on: a missing key, a null or an answer that is no object
        // counts as off. A failed request leaves the setting as it was.
        const bool allow = speech.is_object() && speech.value("allow_private_speech", Json()) == Json(true);
        ports_.home.setAllowPrivateSpeech(allow);
    } catch (...) {
    }
}

}  // namespace zivo::home
