/*
 * Connects the phone remote to the main API: it reads the environment, builds one Connections and
 * registers the paths that drive it. The computer's side pairs and disconnects phones, fetches
 * waiting jobs through /connections/next and reports each outcome through /connections/result. No
 * server runs until /connections/pair is called, so a port already in use shows up there and not
 * at start-up.
 */
#include "backend/remote/remote_module.h"

#include <chrono>
#include <cstdlib>
#include <stdexcept>

#include "backend/remote/connections.h"
#include "backend/remote/lan_address.h"
#include "backend/remote/remote_server.h"
#include "backend/shell/failures.h"
#include "backend/shell/request_fields.h"

namespace zivo::remote {
namespace {

using shell::BackendContext;
using shell::Reply;
using shell::RouteRequest;

constexpr const char* kCannotStart =
    "Could not start Wi-Fi remote on port 8767. Check your network or another app using that port.";

// An empty variable counts as unset, so both give the default behaviour.
std::optional<std::string> environment(const char* name) {
    const char* value = std::getenv(name);
    if (value == nullptr || *value == '\0') return std::nullopt;
    return std::string(value);
}

int remotePort() {
    const auto value = environment("ZIVO_REMOTE_PORT");
    if (!value) return kRemotePort;
    try {
        std::size_t used = 0;
        const int port = std::stoi(*value, &used);
        // stoi stops at the first character that is not a digit: "80x" parses as 80 with used = 2,
        // but the size is 3, so it is refused.
        if (used == value->size() && port >= 1 && port <= 65535) return port;
    } catch (const std::exception&) {
    }
    // Both text that is no number and a number out of range end here. The throw leaves
    // addRoutes(), so a bad setting is not silently replaced by the default port.
    throw std::invalid_argument("ZIVO_REMOTE_PORT must be a port number from 1 to 65535");
}

double wallClockNow() {
    return std::chrono::duration<double>(std::chrono::system_clock::now().time_since_epoch()).count();
}

// An id or job id "taken as text".
std::string asText(const nlohmann::json& value) {
    if (value.is_string()) return value.get<std::string>();
    // Null or a missing id becomes empty text, and other values their JSON form, so the number 7
    // is looked up as "7".
    return value.is_null() ? std::string() : value.dump();
}

void addRoutes(BackendContext& context, shell::RouteTable& routes) {
    const std::optional<std::string> lanOverride = environment("ZIVO_REMOTE_LAN_IP");
    const std::filesystem::path pageFolder = context.programDir();
    // Each route holds a shared copy of this pointer, so the object lives as long as any of them
    // does.
    auto connections = std::make_shared<Connections>(
        remotePort(), wallClockNow, [lanOverride] { return lanAddress(lanOverride); },
        [pageFolder](Connections& owner, const std::string& address, int port) {
            return startRemoteServer(owner, address, port, pageFolder);
        });

    routes.addPost("/connections/pair", [connections](const RouteRequest&) {
        try {
            // Only a runtime_error, which is what a failed bind throws, is turned into the message
            // about the port; other exceptions pass through.
            return Reply::ofJson(connections->startPairing());
        } catch (const std::runtime_error&) {
            throw shell::Refusal::unavailable(kCannotStart);
        }
    });
    routes.addGet("/connections", [connections](const RouteRequest&) { return Reply::ofJson(connections->state()); });
    routes.addPost("/connections/disconnect", [connections](const RouteRequest& request) {
        return Reply::ofJson(connections->disconnect(asText(shell::memberOrNull(request.body, "id"))));
    });
    routes.addPost("/connections/next", [connections](const RouteRequest&) {
        // With nothing queued the answer is {"job": null}, so an empty poll is not an error.
        return Reply::ofJson({{"job", connections->claim()}});
    });
    routes.addPost("/connections/result", [connections](const RouteRequest& request) {
        connections->complete(asText(shell::memberOrNull(request.body, "id")),
                              shell::memberOrNull(request.body, "message"));
        return Reply::ofJson({{"ok", true}});
    });
    routes.addPost("/connections/stop",
                   [connections](const RouteRequest&) { return Reply::ofJson(connections->stop()); });
}

}  // namespace

shell::BackendModule backendModule() {
    shell::BackendModule module;
    module.name = "remote";
    module.addRoutes = addRoutes;
    return module;
}

}  // namespace zivo::remote
