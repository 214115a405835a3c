#include "app/supervision/data_problem.h"

namespace zivo::supervision {

std::optional<DataProblem> dataProblemOf(const Json& versionAnswer) {
    if (!versionAnswer.is_object()) return std::nullopt;
    const auto it = versionAnswer.find("data_problem");
    if (it == versionAnswer.end() || !it->is_object()) return std::nullopt;
    const auto text = [&](const char* name) {
        const auto member = it->find(name);
        return member != it->end() && member->is_string() ? json::toQString(*member).trimmed() : QString();
    };
    DataProblem problem{text("message"), text("file"), text("cause"), it->value("can_move_aside", Json()) == true};
    if (problem.message.isEmpty()) return std::nullopt;
    return problem;
}

}  // namespace zivo::supervision
