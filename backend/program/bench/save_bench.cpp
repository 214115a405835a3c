// A save and a read as the app sees them: the real zivo-backend, a client on
// a kept-alive connection, timed from the request to the answer's last byte.
//   OneSave/N         a /notes/save at N notes, its answer (the whole
//                     snapshot) included
//   StateRead/W       GET /state at 10,000 notes while W writers save
// Prints medians and 99th percentiles in milliseconds. Not run by CTest.
#include <arpa/inet.h>
#include <benchmark/benchmark.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <memory>
#include <nlohmann/json.hpp>
#include <stdexcept>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "backend/devices/devices_module.h"
#include "backend/notes/notes_module.h"
#include "backend/store/store.h"
#include "testing/backend/backend_process.h"

namespace {

using Clock = std::chrono::steady_clock;
using namespace zivo;

constexpr std::int64_t kReadNotes = 10000;

// One kept-alive connection that reads each answer in large pieces straight
// into its body, so the client's own share of the time stays small beside
// the server's even for a 1.4 MB snapshot.
class Client {
public:
    explicit Client(int port) : port_(port), fd_(::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0)) {
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_port = htons(static_cast<std::uint16_t>(port));
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        const int on = 1;
        ::setsockopt(fd_, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
        if (::connect(fd_, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
            ::close(fd_);
            throw std::runtime_error("cannot connect to the backend");
        }
    }
    ~Client() { ::close(fd_); }
    Client(const Client&) = delete;
    Client& operator=(const Client&) = delete;

    // The status of the answer, whose body is then `body()`; 0 when the
    // connection failed.
    int get(const std::string& target) { return exchange("GET", target, {}); }
    int post(const std::string& target, const std::string& json) { return exchange("POST", target, json); }
    std::string_view body() const { return {buffer_.data(), length_}; }

private:
    int exchange(const char* method, const std::string& target, const std::string& json) {
        std::string request =
            std::string(method) + " " + target + " HTTP/1.1\r\nHost: 127.0.0.1:" + std::to_string(port_) + "\r\n";
        if (!json.empty()) {
            request += "Content-Type: application/json\r\nContent-Length: " + std::to_string(json.size()) + "\r\n";
        }
        request += "\r\n" + json;
        for (std::size_t sent = 0; sent < request.size();) {
            const ssize_t n = ::send(fd_, request.data() + sent, request.size() - sent, MSG_NOSIGNAL);
            if (n <= 0) return 0;
            sent += static_cast<std::size_t>(n);
        }
        std::string head;
        std::size_t end = std::string::npos;
        char piece[16384];
        while ((end = head.find("\r\n\r\n")) == std::string::npos) {
            const ssize_t n = ::recv(fd_, piece, sizeof piece, 0);
            if (n <= 0) return 0;
            head.append(piece, static_cast<std::size_t>(n));
        }
        length_ = contentLength(head.substr(0, end));
        // Kept between answers and grown only: filling it anew for each
        // would be the client's cost, not the server's.
        if (buffer_.size() < length_) buffer_.resize(length_);
        std::size_t have = std::min(head.size() - end - 4, length_);
        std::copy_n(head.begin() + static_cast<std::ptrdiff_t>(end + 4), have, buffer_.begin());
        while (have < length_) {
            const ssize_t n = ::recv(fd_, buffer_.data() + have, length_ - have, 0);
            if (n <= 0) return 0;
            have += static_cast<std::size_t>(n);
        }
        return std::atoi(head.c_str() + head.find(' ') + 1);
    }

    static std::size_t contentLength(std::string head) {
        std::transform(head.begin(), head.end(), head.begin(), [](unsigned char c) { return std::tolower(c); });
        const auto at = head.find("\r\ncontent-length:");
        return at == std::string::npos ? 0 : std::stoul(head.substr(at + 17));
    }

    int port_;
    int fd_;
    std::vector<char> buffer_;
    std::size_t length_ = 0;
};

// The real program on a data folder that already holds `notes` notes.
std::unique_ptr<testing::BackendProcess> backendWithNotes(std::int64_t notes) {
    const auto folder = testing::makeTemporaryFolder("zivo-save-bench");
    {
        store::SchemaRegistry schema;
        notes::backendModule().addTables(schema);
        devices::backendModule().addTables(schema);
        store::Store store(folder / store::kDatabaseFileName, std::move(schema));
        store::Database db = store.connect();
        store::Transaction transaction(db);
        const std::string body(100, 'b');
        for (std::int64_t i = 0; i < notes; ++i) {
            db.run("INSERT INTO notes (title, body) VALUES (?1, ?2)", "Note " + std::to_string(i), body);
        }
        transaction.commit();
    }
    testing::BackendProcess::Options options;
    options.dataDir = folder;
    auto backend = std::make_unique<testing::BackendProcess>(options);
    if (!backend->running()) throw std::runtime_error("the backend did not start");
    return backend;
}

std::string saveOf(std::int64_t id, const std::string& title) {
    nlohmann::json note{{"title", title}, {"body", "milk"}};
    if (id > 0) note["id"] = id;
    return note.dump();
}

double percentile(std::vector<double>& micros, double fraction) {
    std::sort(micros.begin(), micros.end());
    return micros[static_cast<std::size_t>(fraction * static_cast<double>(micros.size() - 1))] / 1000.0;
}

void OneSave(benchmark::State& state) {
    const auto backend = backendWithNotes(state.range(0));
    Client client(backend->port());
    // The first answer makes the snapshot whole; every later one is a save's.
    client.get("/state");
    std::vector<double> micros;
    int n = 0;
    for (auto _ : state) {
        const std::string request = saveOf(0, "Saved " + std::to_string(n++));
        const auto started = Clock::now();
        const int status = client.post("/notes/save", request);
        micros.push_back(std::chrono::duration<double, std::micro>(Clock::now() - started).count());
        if (status != 200) state.SkipWithError("a save failed");
    }
    state.counters["answer_kB"] = static_cast<double>(client.body().size()) / 1000.0;
    state.counters["p99_ms"] = percentile(micros, 0.99);
    state.counters["median_ms"] = percentile(micros, 0.5);
    backend->stop();
    std::filesystem::remove_all(backend->dataDir());
}

void StateRead(benchmark::State& state) {
    const auto backend = backendWithNotes(kReadNotes);
    Client reader(backend->port());
    reader.get("/state");
    std::atomic<bool> done = false;
    std::atomic<long> saves = 0;
    std::vector<std::thread> writers;
    for (int w = 0; w < state.range(0); ++w) {
        writers.emplace_back([&, w] {
            Client writer(backend->port());
            // Each rewrites notes of its own, so the snapshot keeps its size.
            for (std::int64_t n = 0; !done; ++n) {
                const std::int64_t id = 1 + (w * 1000 + n % 1000) % kReadNotes;
                if (writer.post("/notes/save", saveOf(id, "Rewritten " + std::to_string(n))) == 200) ++saves;
            }
        });
    }
    // Timed once every writer is saving.
    while (saves < 10 * state.range(0)) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    const long savedBefore = saves;
    std::vector<double> micros;
    const auto began = Clock::now();
    for (auto _ : state) {
        const auto started = Clock::now();
        const int status = reader.get("/state");
        micros.push_back(std::chrono::duration<double, std::micro>(Clock::now() - started).count());
        if (status != 200) state.SkipWithError("a read failed");
    }
    const double seconds = std::chrono::duration<double>(Clock::now() - began).count();
    const long saved = saves - savedBefore;
    done = true;
    for (auto& writer : writers) writer.join();
    state.counters["saves_per_s"] = static_cast<double>(saved) / seconds;
    state.counters["p99_ms"] = percentile(micros, 0.99);
    state.counters["median_ms"] = percentile(micros, 0.5);
    backend->stop();
    std::filesystem::remove_all(backend->dataDir());
}

BENCHMARK(OneSave)->Arg(100)->Arg(1000)->Arg(10000)->Iterations(300)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(StateRead)->Arg(0)->Arg(8)->Iterations(5000)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
