#include "app/assistant/stand_in_ports.h"

#include <stdexcept>

namespace zivo::assistant {
namespace {

[[noreturn]] void noMemoryRoom() {
    throw std::logic_error("the memory room is not part of this version");
}

[[noreturn]] void noMailRoom() {
    throw std::logic_error("the mail room is not part of this version");
}

}  // namespace

QCoro::Task<void> NoMemoryController::load() {
    co_return;
}

QCoro::Task<void> NoMemoryController::resume() {
    noMemoryRoom();
    // Never reached, but it makes the function a coroutine: the exception is then kept in the task
    // and rethrown on await, instead of leaving the call itself. The same holds for the other
    // failing tasks below.
    co_return;
}

QCoro::Task<void> NoMemoryController::pauseForAnHour() {
    noMemoryRoom();
    co_return;
}

QCoro::Task<void> NoMemoryController::pauseUntilTomorrow() {
    noMemoryRoom();
    co_return;
}

QCoro::Task<void> NoMemoryController::turnOff() {
    noMemoryRoom();
    co_return;
}

QCoro::Task<void> NoMemoryController::capture(HeardSegment) {
    noMemoryRoom();
    co_return;
}

QCoro::Task<Json> NoMemoryController::todayItems() {
    noMemoryRoom();
    co_return Json();
}

QCoro::Task<Json> NoMemoryController::search(QString) {
    noMemoryRoom();
    co_return Json();
}

std::optional<Json> StandInMailController::context() const {
    // The id must be known to exist before the const lookup below, which may not be used with a
    // missing key. A held draft {"id": 4} gives {"draft": 4}.
    if (!heldDraft || !heldDraft->is_object() || !heldDraft->contains("id")) return std::nullopt;
    return Json{{"draft", (*heldDraft)["id"]}};
}

QCoro::Task<void> StandInMailController::load() {
    co_return;
}

QCoro::Task<void> StandInMailController::teach(QString, bool) {
    noMailRoom();
    co_return;
}

QCoro::Task<void> StandInMailController::check(bool) {
    noMailRoom();
    co_return;
}

QCoro::Task<Json> StandInMailController::act(Json) {
    noMailRoom();
    co_return Json();
}

QCoro::Task<bool> StandInMailController::runNative(Json) {
    noMailRoom();
    co_return false;
}

QCoro::Task<QString> StandInMailController::send() {
    noMailRoom();
    co_return QString();
}

}  // namespace zivo::assistant
