// The phone remote's jobs and the note and device changes: backend work of
// the home window outside a turn, serialised with turns by `busy`.
#include "app/assistant/home_model.h"
#include "app/backend_link/backend_failure.h"
#include "app/backend_link/json_fields.h"

namespace zivo::assistant {

QCoro::Task<void> HomeModel::pollConnections() {
    if (state_.polling || !mounted_) co_return;
    state_.polling = true;
    try {
        const Json answer = co_await ports_.backend.request(QStringLiteral("/connections"));
        if (mounted_) {
            setConnections(answer);
            const Json* pending = fieldOf(answer, "pending_commands");
            const bool waiting = pending && pending->is_number() && pending->get<double>() > 0;
            if (!state_.busy && isTrueAt(answer, "wifi_enabled") && waiting) co_await runRemoteJob();
        }
    } catch (...) {
        // A poll that fails is tried again at the next one.
    }
    state_.polling = false;
}

QCoro::Task<void> HomeModel::runRemoteJob() {
    state_.busy = true;
    publish();
    try {
        const Json next = co_await ports_.backend.request(QStringLiteral("/connections/next"), Json::object());
        const Json* job = fieldOf(next, "job");
        // A job whose action is no map is left to the backend, which fails it
        // once nobody reports back.
        if (job && job->is_object() && isMapAt(*job, "action") && mounted_) {
            const Json outcome = co_await performMacActionOutcome((*job)["action"]);
            const QString message = textAt(outcome, "message");
            const Json* id = fieldOf(*job, "id");
            Json result = Json::object();
            result["id"] = id ? *id : Json();
            result["message"] = json::fromQString(message);
            co_await ports_.backend.request(QStringLiteral("/connections/result"), std::move(result));
            addMessage({QStringLiteral("Remote"), textAt(*job, "name") + QStringLiteral(": ") + message, std::nullopt});
        }
    } catch (...) {
        // Silent: the phone hears from the backend that its command failed.
    }
    endBackendWork();
    if (mounted_ && state_.voiceOn) voice_.armConversationSleep();
}

QCoro::Task<void> HomeModel::mutate(QString path, Json body, bool clearEditor) {
    if (!startBackendWork()) co_return;
    std::exception_ptr failure;
    try {
        const Json answer = co_await ports_.backend.request(path, std::move(body));
        if (!mounted_) co_return;
        apply(answer);
        if (clearEditor) emit editorCleared();
        if (path == u"/command") emit commandFieldCleared();
    } catch (...) {
        failure = std::current_exception();
    }
    if (failure && mounted_) {
        markOffline();
        notify(errorText(failure));
    }
    endBackendWork();
}

}  // namespace zivo::assistant
