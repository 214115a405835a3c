/*
 * Reads the problem out of a /version answer and picks the wording for it. Parsing is lenient
 * about the members but strict about the message: without a sentence to show, no problem is
 * reported. The two wording functions choose by cause alone.
 */
#include "app/supervision/data_problem.h"

namespace zivo::supervision {

std::optional<DataProblem> dataProblemOf(const Json& versionAnswer) {
    if (!versionAnswer.is_object()) return std::nullopt;
    const auto it = versionAnswer.find("data_problem");
    if (it == versionAnswer.end() || !it->is_object()) return std::nullopt;
    // A missing or non-string member reads as empty text rather than spoiling the whole answer.
    const auto text = [&](const char* name) {
        const auto member = it->find(name);
        return member != it->end() && member->is_string() ? json::toQString(*member).trimmed() : QString();
    };
    // A missing flag becomes null, which does not equal true, so the answer has to allow moving
    // aside explicitly.
    DataProblem problem{text("message"), text("file"), text("cause"), it->value("can_move_aside", Json()) == true};
    if (problem.message.isEmpty()) return std::nullopt;
    return problem;
}

QString shortSentence(const DataProblem& problem) {
    if (problem.cause == u"damaged") return QStringLiteral("Data file damaged");
    if (problem.cause == u"newer") return QStringLiteral("Data file of a newer Zivo");
    if (problem.cause == u"foreign") return QStringLiteral("Data file of another program");
    if (problem.cause == u"read_only") return QStringLiteral("Data file can’t be written");
    if (problem.cause == u"not_a_file") return QStringLiteral("Data file isn’t a file");
    if (problem.cause == u"not_a_folder") return QStringLiteral("Data folder isn’t a folder");
    // An unknown or empty cause still gets a sentence.
    return QStringLiteral("Data file can’t be used");
}

QString moveAsideLabel(const DataProblem& problem) {
    return problem.cause == u"damaged" ? QStringLiteral("Move it aside and keep what can be read")
                                       : QStringLiteral("Move it aside and start fresh");
}

}  // namespace zivo::supervision
