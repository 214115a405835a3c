#include "backend/program/backend_main.h"

#include <pthread.h>
#include <atomic>
#include <csignal>
#include <cstdlib>
#include <iostream>
#include <mutex>
#include <stdexcept>
#include <string_view>
#include <thread>

#include "backend/assistant/assistant_status.h"
#include "backend/program/program_handler.h"
#include "backend/program/version.h"
#include "backend/shell/http_server.h"
#include "backend/shell/output_log.h"
#include "backend/store/data_check.h"
#include "backend/store/data_folder.h"
#include "backend/store/owner_only_mode.h"
#include "backend/store/secrets.h"

namespace zivo::program {

using shell::HttpServer;
namespace {

constexpr const char* kHost = "127.0.0.1";
// A stop waits this long at most for readers to leave the write-ahead log,
// after the answers under way had theirs (ServerLimits::stopTime).
constexpr std::chrono::seconds kCheckpointWait{1};

std::optional<std::string> environment(const char* name) {
    const char* value = std::getenv(name);
    return value ? std::optional<std::string>(value) : std::nullopt;
}

// The log file the app or the systemd unit gives the output, if any.
shell::OutputLog& outputLog() {
    static shell::OutputLog log(environment("ZIVO_LOG_FILE"));
    return log;
}

// Log lines come from many request threads; keep each one whole.
void logLine(const std::string& line) {
    static std::mutex lock;
    std::lock_guard guard(lock);
    outputLog().makeRoomFor(line.size() + 1);
    std::cerr << line << std::endl;
}

}  // namespace

std::optional<int> portFromEnvironment(const char* value) {
    if (value == nullptr || *value == '\0') return std::nullopt;
    std::string_view text(value);
    std::size_t used = 0;
    int port = 0;
    try {
        port = std::stoi(std::string(text), &used);
    } catch (const std::exception&) {
        used = 0;
    }
    while (used < text.size() && (text[used] == ' ' || text[used] == '\t')) ++used;
    if (used == 0 || used != text.size() || port < 1 || port > 65535) {
        throw std::invalid_argument("ZIVO_PORT must be a port number from 1 to 65535");
    }
    return port;
}

int runBackend(int argc, char** argv, const std::vector<shell::BackendModule>& modules,
               const std::vector<std::string>& intentOrder) {
    if (argc == 2 && std::string_view(argv[1]) == "--version") {
        std::cout << fullVersion() << '\n';
        return 0;
    }
    // A log left at its cap by a backend before this one is rolled over now.
    outputLog().makeRoomFor(0);
    // A client that goes away mid-answer must not end the process.
    std::signal(SIGPIPE, SIG_IGN);
    // A stop request is taken by one thread (below), which lets the answers
    // under way finish and copies the write-ahead log into the database
    // file. Blocked before any thread starts, so every thread inherits it.
    sigset_t stopSignals;
    sigemptyset(&stopSignals);
    sigaddset(&stopSignals, SIGTERM);
    sigaddset(&stopSignals, SIGINT);
    pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);

    int port = kDefaultPort;
    try {
        port = portFromEnvironment(std::getenv("ZIVO_PORT")).value_or(kDefaultPort);
    } catch (const std::invalid_argument& error) {
        std::cerr << "zivo-backend: " << error.what() << std::endl;
        return 1;
    }

    const bool packaged = isPackagedBuild();
    const std::filesystem::path programDir = store::programFolder();
    const std::filesystem::path dataDir = store::resolveDataFolder(
        {environment("ZIVO_DATA_DIR"), environment("XDG_DATA_HOME"), environment("HOME"), packaged, programDir});

    store::SchemaRegistry schema;
    for (const auto& module : modules) {
        if (module.addTables) module.addTables(schema);
    }

    const std::filesystem::path databaseFile = dataDir / store::kDatabaseFileName;
    std::optional<store::DataProblem> problem;
    try {
        problem = store::checkDataFolder(databaseFile, schema);
        for (const auto& file : store::envFilesFor(dataDir, programDir, packaged)) store::tightenToOwnerOnly(file);
    } catch (const std::exception& error) {
        std::cerr << "zivo-backend: cannot open the data folder " << dataDir << ": " << error.what() << std::endl;
        return 1;
    }

    auto context = std::make_unique<shell::BackendContext>(dataDir, programDir, packaged, port, std::move(schema));
    ProgramHandler handler(*context, modules, intentOrder, port, logLine);
    for (const auto& sentence : context->secrets().refusedFiles()) logLine("zivo-backend: " + sentence);
    if (problem) {
        // The program still serves, so the app can show the sentence and offer to move the file aside.
        logLine("zivo-backend: " + problem->message);
        handler.enterDataProblem(*problem);
    } else {
        try {
            handler.startModules();
        } catch (const StartFailure& failure) {
            if (failure.step == StartFailure::Step::dataFolder) {
                std::cerr << "zivo-backend: cannot open the data folder " << dataDir << ": " << failure.what
                          << std::endl;
            } else {
                std::cerr << "zivo-backend: " << failure.what << std::endl;
            }
            return 1;
        }
    }

    HttpServer server(handler, logLine, logLine);
    switch (server.bind(kHost, port)) {
        case HttpServer::BindResult::Bound:
            break;
        case HttpServer::BindResult::AddressInUse:
            std::cerr << "Zivo backend is already running on " << kHost << ":" << port
                      << ". See its status with: systemctl --user status com.zivo.backend" << std::endl;
            return 1;
        case HttpServer::BindResult::Failed:
            std::cerr << "zivo-backend: cannot listen on " << kHost << ":" << port << std::endl;
            return 1;
    }

    std::cout << "Zivo backend " << fullVersion() << " on http://" << kHost << ":" << port << " \u00b7 "
              << (problem ? problem->message : assistant::plannerStatusText(*context)) << std::endl;

    std::atomic<bool> stopping{false};
    std::thread([&server, &stopping, stopSignals] {
        int signal = 0;
        if (sigwait(&stopSignals, &signal) != 0) return;
        logLine(std::string("zivo-backend: stopping on ") + (signal == SIGINT ? "SIGINT" : "SIGTERM"));
        stopping = true;
        server.stop();
    }).detach();

    const bool served = server.serve();
    if (!stopping) return served ? 0 : 1;
    int status = 0;
    if (!handler.dataProblem()) {
        try {
            context->store().checkpoint(kCheckpointWait);
        } catch (const store::DatabaseError& error) {
            // Nothing is lost (the log holds it), but the file alone is no whole backup now.
            logLine("zivo-backend: could not copy the write-ahead log into " + databaseFile.string() + ": " +
                    error.what());
            status = kCheckpointFailed;
        }
    }
    // The modules' detached threads (speech, sign-in) may still use what the
    // program made, and every answered change is on disk: the process ends
    // without tearing them down.
    std::cout.flush();
    std::cerr.flush();
    std::_Exit(status);
}

}  // namespace zivo::program
