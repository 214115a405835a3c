#pragma once

#include <atomic>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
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

// The sentence for the user after a damaged file was moved aside to `aside`
// and the rows `kept` (by table) were copied into a fresh one.
std::string keptSentence(const std::filesystem::path& aside, const std::map<std::string, std::int64_t>& kept);

// What the server answers with: every module's routes once the data file
// could be opened; while it cannot (a data problem), /version with the
// problem, POST /data/move-aside, and the problem's sentence with 503 on
// every other path. Moving the file aside starts the modules on a fresh
// file in this process, so the program goes on without a restart; a damaged
// file's readable rows are copied into the fresh file first.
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
    // A read-only file or folder the user has made writable since: checked
    // again, and the modules started when it is fine now.
    void takeUpMendedFile();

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
    // One move or new look at a time: a second request finds the problem already solved.
    std::mutex moving_;
    std::function<void()> lookAgain_;
};

}  // namespace zivo::program
