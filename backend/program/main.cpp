// zivo-backend: the shell plus every backend module, in the order they start.
#include "backend/assistant/assistant_module.h"
#include "backend/devices/devices_module.h"
#include "backend/mail/mail_module.h"
#include "backend/memory/memory_module.h"
#include "backend/notes/notes_module.h"
#include "backend/planner/planner_module.h"
#include "backend/program/backend_main.h"
#include "backend/program/local_intent_order.h"
#include "backend/program/planner_model.h"
#include "backend/program/tool_order.h"
#include "backend/remote/remote_module.h"
#include "backend/skills/skills_module.h"
#include "backend/speech/speech_module.h"
#include "backend/tasks/tasks_module.h"

// The list's order is behaviour, not layout: start-up walks it once for the modules' start hooks
// and again for their routes. Mail and memory each get a wiring from their own call to
// plannerModel(), and each call of such a wiring's makeClient builds a new client.
int main(int argc, char** argv) {
    const std::vector<zivo::shell::BackendModule> modules{
        zivo::notes::backendModule(),
        zivo::devices::backendModule(),
        zivo::speech::backendModule(),
        zivo::skills::backendModule(),
        zivo::tasks::backendModule(),
        zivo::mail::backendModule(zivo::program::plannerModel()),
        zivo::memory::backendModule(zivo::program::plannerModel()),
        zivo::assistant::backendModule(),
        zivo::planner::backendModule(zivo::program::kToolOrder),
        zivo::remote::backendModule(),
    };
    // Intents get their rank from this separate list of names, so moving a module above doesn't
    // change which intent answers first.
    return zivo::program::runBackend(argc, argv, modules, zivo::program::kLocalIntentOrder);
}
