#include "app/assistant/stand_in_ports.h"

namespace zivo::assistant {

QCoro::Task<std::optional<QString>> NoMemoryCommands::memoryAnswer(QString) {
    co_return std::nullopt;
}

QCoro::Task<Json> UnsupportedAppActions::perform(Json) {
    co_return Json{{"success", false}, {"message", "That Zivo setting isn’t supported."}};
}

}  // namespace zivo::assistant
