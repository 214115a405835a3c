#pragma once
// `Connections`: the process's one phone remote. The main API's /connections
// paths and the remote's own server both call it from their request threads;
// one lock guards the server handle and the remote's state.

#include <functional>
#include <memory>
#include <mutex>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>

#include "backend/remote/remote_state.h"

namespace zivo::remote {

inline constexpr int kRemotePort = 8767;

// The remote's serving HTTP server; destroying it stops serving.
class RunningServer {
public:
    virtual ~RunningServer() = default;
};

class Connections {
public:
    using Clock = std::function<double()>;  // wall-clock epoch seconds
    using LanLookup = std::function<std::optional<std::string>()>;
    // Binds `address`:`port` and serves the remote of `connections` there;
    // throws std::runtime_error when it cannot bind.
    using ServerStarter =
        std::function<std::unique_ptr<RunningServer>(Connections& connections, const std::string& address, int port)>;

    Connections(int port, Clock clock, LanLookup lanLookup, ServerStarter startServer);
    ~Connections();
    Connections(const Connections&) = delete;
    Connections& operator=(const Connections&) = delete;

    // Starts the server on the LAN address when it is not running there, makes
    // a new pairing token and answers {url, expires_in, status}. Throws
    // std::runtime_error when the server cannot be started.
    nlohmann::json startPairing();
    nlohmann::json state();
    nlohmann::json claim();
    void complete(const std::string& jobId, const nlohmann::json& message);
    nlohmann::json disconnect(const std::string& peerId);
    // Forgets everything and stops the server (outside the lock: its request
    // threads may need the lock to finish).
    nlohmann::json stop();

    // A request of the remote's own server: `path`, the JSON object body and
    // the Authorization header. Throws shell::Refusal.
    nlohmann::json remote(const std::string& path, const nlohmann::json& body,
                          const std::optional<std::string>& authorization);

    int port() const { return port_; }

private:
    int port_;
    Clock clock_;
    LanLookup lanLookup_;
    ServerStarter startServer_;
    std::recursive_mutex lock_;
    RemoteState state_;
    std::unique_ptr<RunningServer> server_;
    std::optional<std::string> address_;
};

}  // namespace zivo::remote
