/*
 * Fills the route table used once the modules run: it reports on the running process, hands out
 * the latest snapshot and refuses a move aside.
 */
#include "backend/program/program_routes.h"

#include <unistd.h>

#include "backend/program/version.h"

namespace zivo::program {

using shell::BackendContext;
using shell::Reply;
using shell::RouteRequest;

nlohmann::json versionAnswer(const BackendContext& context) {
    std::error_code error;
    // The overload with an error code doesn't throw: if the link can't be read, the path is empty
    // and "executable" is answered as "".
    const auto executable = std::filesystem::read_symlink("/proc/self/exe", error);
    return {
        {"version", kVersion},
        {"build", buildId()},
        {"full", fullVersion()},
        {"frozen", isPackagedBuild()},
        {"executable", executable.string()},
        {"pid", static_cast<long long>(::getpid())},
        {"data_dir", context.dataDir().string()},
        // Only whether each key is set; a key itself is never answered.
        {"keys",
         {{"openai", context.secret("OPENAI_API_KEY").has_value()},
          {"elevenlabs", context.secret("ELEVENLABS_API_KEY").has_value()}}},
    };
}

void addProgramRoutes(BackendContext& context, shell::RouteTable& routes) {
    // The handlers copy this pointer and run after this call has returned, so the context must
    // outlive the route table.
    BackendContext* ctx = &context;

    routes.addGet("/version", [ctx](const RouteRequest&) { return Reply::ofJson(versionAnswer(*ctx)); });

    routes.addGet("/state", [ctx](const RouteRequest&) { return ctx->snapshot().latest(); });

    routes.addPost(kMoveAsidePath, [](const RouteRequest&) -> Reply {
        throw shell::Refusal::conflict("Zivo's data file is fine, so there's nothing to move aside.");
    });
}

}  // namespace zivo::program
