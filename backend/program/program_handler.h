#pragma once

#include <atomic>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "backend/shell/backend_module.h"
#include "backend/shell/request_handler.h"
#include "backend/shell/route_table.h"
#include "backend/store/data_check.h"

namespace zivo::program {

// A start that cannot go on: what failed, for the log line.
struct StartFailure {
    enum class Step { dataFolder, modules };
    Step step;
    std::string what;
};

// What the server answers with: every module's routes once the data file
// could be opened; while it cannot (a data problem), /version with the
// problem, POST /data/move-aside, and the problem's sentence with 503 on
// every other path. Moving the file aside starts the modules on a fresh
// file in this process, so the program goes on without a restart.
class ProgramHandler : public shell::RequestResponder {
public:
    using LogLine = std::function<void(const std::string&)>;

    ProgramHandler(shell::BackendContext& context, const std::vector<shell::BackendModule>& modules,
                   const std::vector<std::string>& intentOrder, int port, LogLine log);

    // Opens the database, runs the modules' start in one transaction and adds
    // the program's and every module's routes, which answer from then on.
    // Throws StartFailure.
    void startModules();

    // Answers with the problem's paths (the modules have not started).
    void enterDataProblem(store::DataProblem problem);
    // None once the modules have started.
    std::optional<store::DataProblem> dataProblem() const;

    std::optional<shell::Reply> screen(const shell::RequestHead& head) const override;
    shell::Reply answer(const shell::RequestHead& head, std::string_view body) const override;

private:
    const shell::Handler& current() const;
    shell::Reply moveAside();

    shell::BackendContext& context_;
    const std::vector<shell::BackendModule>& modules_;
    std::vector<std::string> intentOrder_;
    LogLine log_;

    shell::RouteTable routes_;
    shell::Handler handler_;
    std::atomic<bool> started_{false};

    shell::RouteTable problemRoutes_;
    shell::Handler problemHandler_;
    mutable std::mutex problemLock_;
    std::optional<store::DataProblem> problem_;
    // One move at a time: a second request finds the problem already solved.
    std::mutex moving_;
};

}  // namespace zivo::program
