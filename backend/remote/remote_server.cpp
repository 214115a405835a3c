#include "backend/remote/remote_server.h"

#include <chrono>
#include <future>
#include <stdexcept>
#include <thread>

#include "backend/remote/remote_handler.h"
#include "backend/shell/http_server.h"

namespace zivo::remote {
namespace {

constexpr auto kStopWait = std::chrono::seconds(2);

// The handler and the server live together, and as long as whichever of the
// owner and the stopping thread needs them last.
struct Serving {
    Serving(Connections& connections, const std::string& address, int port, const std::filesystem::path& pageFolder)
        : handler(connections, address, port, pageFolder), server(handler, nullptr, nullptr) {}
    RemoteHandler handler;
    shell::HttpServer server;
    std::thread thread;
};

class RemoteServer : public RunningServer {
public:
    explicit RemoteServer(std::shared_ptr<Serving> serving) : serving_(std::move(serving)) {}

    ~RemoteServer() override {
        std::promise<void> done;
        auto finished = done.get_future();
        std::thread([serving = serving_, done = std::move(done)]() mutable {
            serving->server.stop();
            if (serving->thread.joinable()) serving->thread.join();
            done.set_value();
        }).detach();
        // A request still being answered may hold it up; serving ends anyway.
        finished.wait_for(kStopWait);
    }

private:
    std::shared_ptr<Serving> serving_;
};

}  // namespace

std::unique_ptr<RunningServer> startRemoteServer(Connections& connections, const std::string& address, int port,
                                                 const std::filesystem::path& pageFolder) {
    auto serving = std::make_shared<Serving>(connections, address, port, pageFolder);
    if (serving->server.bind(address, port) != shell::HttpServer::BindResult::Bound) {
        throw std::runtime_error("cannot listen on the remote's address");
    }
    serving->thread = std::thread([raw = serving.get()] { raw->server.serve(); });
    return std::make_unique<RemoteServer>(std::move(serving));
}

}  // namespace zivo::remote
