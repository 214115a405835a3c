// zivo-backend: the shell plus every backend module this build has.
#include "backend/devices/devices_module.h"
#include "backend/notes/notes_module.h"
#include "backend/server/backend_main.h"

// Each ZIVO_WITH_<MODULE> is 1 when the target zivo_backend_<module> exists.
#if ZIVO_WITH_SKILLS
#include "backend/skills/skills_module.h"
#endif
#if ZIVO_WITH_TASKS
#include "backend/tasks/tasks_module.h"
#endif
#if ZIVO_WITH_ASSISTANT
#include "backend/assistant/assistant_module.h"
#endif

int main(int argc, char** argv) {
    std::vector<zivo::server::BackendModule> modules{zivo::notes::backendModule(), zivo::devices::backendModule()};
#if ZIVO_WITH_SKILLS
    modules.push_back(zivo::skills::backendModule());
#endif
#if ZIVO_WITH_TASKS
    modules.push_back(zivo::tasks::backendModule());
#endif
#if ZIVO_WITH_ASSISTANT
    modules.push_back(zivo::assistant::backendModule());
#endif
    return zivo::server::runBackend(argc, argv, modules);
}
