/*
 * Keeps the one installed planner behind a mutex, so installing and fetching it may happen on
 * different threads.
 */
#include "backend/assistant/planner_port.h"

#include <mutex>

namespace zivo::assistant {
namespace {

std::mutex portLock;

std::shared_ptr<PlannerPort>& port() {
    static std::shared_ptr<PlannerPort> installed;
    return installed;
}

}  // namespace

Json expiredContinuation() {
    return Json{{"reply", "That request expired before it finished. Check your computer, then ask again."},
                {"agents", Json::array({"Planner"})}};
}

void installPlanner(std::shared_ptr<PlannerPort> planner) {
    std::lock_guard lock(portLock);
    port() = std::move(planner);
}

// Returns a shared copy, so the caller's planner stays alive even if another is installed
// meanwhile.
std::shared_ptr<PlannerPort> installedPlanner() {
    std::lock_guard lock(portLock);
    return port();
}

}  // namespace zivo::assistant
