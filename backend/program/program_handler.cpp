#include "backend/program/program_handler.h"

#include <chrono>
#include <stdexcept>

#include "backend/assistant/rules.h"
#include "backend/program/program_routes.h"
#include "backend/shell/failures.h"

namespace zivo::program {

using shell::Reply;
using shell::RouteRequest;

ProgramHandler::ProgramHandler(shell::BackendContext& context, const std::vector<shell::BackendModule>& modules,
                               const std::vector<std::string>& intentOrder, int port, LogLine log)
    : context_(context),
      modules_(modules),
      intentOrder_(intentOrder),
      log_(std::move(log)),
      handler_(routes_, port, log_),
      problemHandler_(problemRoutes_, port, log_) {
    problemRoutes_.addGet("/version", [this](const RouteRequest&) {
        nlohmann::json answer = versionAnswer(context_);
        if (auto problem = dataProblem()) {
            answer["data_problem"] = {{"message", problem->message},
                                      {"file", problem->file.string()},
                                      {"cause", store::causeName(problem->cause)},
                                      {"can_move_aside", problem->canMoveAside}};
        }
        return Reply::ofJson(std::move(answer));
    });
    problemRoutes_.addPost(kMoveAsidePath, [this](const RouteRequest&) { return moveAside(); });
}

void ProgramHandler::startModules() {
    try {
        store::Database db = context_.connect();
        store::Transaction startUp(db);
        for (const auto& module : modules_) {
            if (module.atStart) module.atStart(db);
        }
        startUp.commit();
    } catch (const std::exception& error) {
        throw StartFailure{StartFailure::Step::dataFolder, error.what()};
    }
    try {
        addProgramRoutes(context_, routes_);
        for (const auto& module : modules_) {
            if (module.addRoutes) module.addRoutes(context_, routes_);
        }
        assistant::installLocalChain(context_.localIntents().inOrder(intentOrder_));
    } catch (const std::invalid_argument& error) {
        // A refused test switch, such as a service address that is not
        // loopback, or local intents that do not match the order.
        throw StartFailure{StartFailure::Step::modules, error.what()};
    }
    started_.store(true, std::memory_order_release);
    std::lock_guard lock(problemLock_);
    problem_.reset();
}

void ProgramHandler::enterDataProblem(store::DataProblem problem) {
    std::lock_guard lock(problemLock_);
    problem_ = std::move(problem);
}

std::optional<store::DataProblem> ProgramHandler::dataProblem() const {
    std::lock_guard lock(problemLock_);
    return problem_;
}

const shell::Handler& ProgramHandler::current() const {
    return started_.load(std::memory_order_acquire) ? handler_ : problemHandler_;
}

std::optional<Reply> ProgramHandler::screen(const shell::RequestHead& head) const {
    return current().screen(head);
}

Reply ProgramHandler::answer(const shell::RequestHead& head, std::string_view body) const {
    const shell::Handler& handler = current();
    if (&handler == &problemHandler_) {
        const auto method = head.method == "POST" ? shell::RouteTable::Method::Post : shell::RouteTable::Method::Get;
        if (problemRoutes_.find(method, head.target) == nullptr) {
            if (auto problem = dataProblem()) return Reply::error(503, problem->message);
        }
    }
    return handler.answer(head, body);
}

Reply ProgramHandler::moveAside() {
    std::lock_guard moving(moving_);
    const auto problem = dataProblem();
    if (!problem) throw shell::Refusal::conflict("Zivo's data file is fine, so there's nothing to move aside.");
    if (!problem->canMoveAside) throw shell::Refusal::conflict(problem->message);

    std::filesystem::path aside;
    try {
        aside = store::moveAside(*problem, std::chrono::system_clock::now());
    } catch (const store::StorageError& error) {
        log_(std::string("zivo-backend: ") + error.what());
        throw shell::Refusal::notSaved(error.what());
    }
    log_("zivo-backend: moved the data file " + problem->file.string() + " aside to " + aside.string() +
         "; starting with a fresh one");
    try {
        startModules();
    } catch (const StartFailure& failure) {
        log_("zivo-backend: cannot start on a fresh data file " + problem->file.string() + ": " + failure.what);
        store::DataProblem stuck = *problem;
        stuck.message = "Zivo moved its data file aside to " + aside.string() + ", but can't start a fresh one in " +
                        problem->file.parent_path().string() + ".";
        stuck.canMoveAside = false;
        enterDataProblem(stuck);
        throw shell::Refusal::notSaved(stuck.message);
    }
    return Reply::ofJson({{"moved_to", aside.string()}});
}

}  // namespace zivo::program
