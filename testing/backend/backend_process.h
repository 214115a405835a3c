#pragma once

#include <sys/types.h>
#include <chrono>
#include <filesystem>
#include <map>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "testing/backend/temporary_folder.h"

namespace zivo::testing {

// One answer of the backend, as a test sees it.
struct HttpAnswer {
    int status = 0;  // 0: no answer (connection failed or dropped)
    std::string body;
    std::multimap<std::string, std::string> headers;  // names in lower case
    nlohmann::json json;                              // parsed body, null when not JSON

    std::optional<std::string> header(const std::string& lowerName) const;
    // The `error` sentence of a failure answer, or "".
    std::string error() const;
};

// A port on 127.0.0.1 that was free a moment ago.
int freeLoopbackPort();

// A port on 127.0.0.1 held for a program this process starts: the socket is
// bound with SO_REUSEADDR and never listens, so the system hands the port to
// no one else asking for a free one, while a program that binds it with
// SO_REUSEADDR and listens on it (as zivo-backend does) still can.
class PortReservation {
public:
    PortReservation();
    ~PortReservation();
    PortReservation(const PortReservation&) = delete;
    PortReservation& operator=(const PortReservation&) = delete;

    int port() const { return port_; }

private:
    int fd_ = -1;
    int port_ = 0;
};

// The zivo-backend built alongside the tests.
std::filesystem::path defaultBackendBinary();

// Runs the real zivo-backend on a free port with its own temporary data folder,
// and talks HTTP to it. Keys of the developer's environment (OPENAI_API_KEY,
// ELEVENLABS_API_KEY, OPENAI_MODEL) are not passed on unless given in
// `environment`.
class BackendProcess {
public:
    struct Options {
        std::filesystem::path binary = defaultBackendBinary();
        std::filesystem::path dataDir;  // empty: a new folder "data" in the work folder
        int port = 0;                   // 0: a free port, held for this backend
        std::vector<std::pair<std::string, std::string>> environment;
        bool waitUntilReady = true;
    };

    BackendProcess();
    explicit BackendProcess(Options options);
    ~BackendProcess();
    BackendProcess(const BackendProcess&) = delete;
    BackendProcess& operator=(const BackendProcess&) = delete;

    // True once GET /version answers 200; false when the process ended first or
    // the time ran out.
    bool waitUntilReady(std::chrono::milliseconds timeout = std::chrono::seconds(10));
    // The exit status once the process has ended (signals count as 128 + n).
    std::optional<int> waitForExit(std::chrono::milliseconds timeout = std::chrono::seconds(10));
    bool running();
    // SIGTERM, then SIGKILL when it does not end within a few seconds.
    void stop();

    int port() const { return port_; }
    pid_t pid() const { return pid_; }
    const std::filesystem::path& dataDir() const { return dataDir_; }
    const std::filesystem::path& workDir() const { return workDir_; }
    std::string standardOutput() const;
    std::string standardError() const;

    HttpAnswer get(const std::string& target,
                   const std::vector<std::pair<std::string, std::string>>& headers = {}) const;
    HttpAnswer post(const std::string& target, const nlohmann::json& body) const;
    HttpAnswer post(const std::string& target, const std::string& body, const std::string& contentType,
                    const std::vector<std::pair<std::string, std::string>>& headers = {}) const;
    // Sends `request` verbatim (for headers a normal client will not send) and
    // reads its answer (see rawHttp).
    HttpAnswer raw(const std::string& request) const;

private:
    void start(const Options& options);

    // Held for the backend's whole life when it was given no port.
    std::optional<PortReservation> reservation_;
    std::filesystem::path workDir_;
    std::filesystem::path dataDir_;
    int port_ = 0;
    pid_t pid_ = -1;
    std::optional<int> exitStatus_;
};

// Sends `request` verbatim to 127.0.0.1:port and reads the answer: as many
// bytes as its Content-Length tells, else until the server closes the
// connection.
HttpAnswer rawHttp(int port, const std::string& request);

// Parses a whole HTTP/1.x answer.
HttpAnswer parseHttpAnswer(const std::string& text);

}  // namespace zivo::testing
