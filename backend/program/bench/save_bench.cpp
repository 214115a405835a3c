// A save and a read as the app sees them: the real zivo-backend, a client on
// a kept-alive connection, timed from the request to the answer's last byte.
//   Saves             a /notes/save at 100, 1,000 and 10,000 notes, its
//                     answer (the whole snapshot) included; each round saves
//                     once on each of three backends, so a change in the
//                     machine's load or the disk's flush time falls on every
//                     size alike. The ratio is of the medians, 10,000 to 100.
//   ReadsUnderWriters GET /state at 10,000 notes, alone and while 8 writers
//                     save, in alternating rounds for the same reason; each
//                     phase starts with a few reads that are not timed.
// Each runs twice: /pinned:1 gives the server, the writers' clients and the
// reader's client cores of their own (the server the first half, the reader
// the last, the writers those between; with fewer than 4 cores nothing is
// pinned), so the bench's clients cannot take the server's time and the
// server has half the machine; /pinned:0 leaves them all to the scheduler.
// Prints medians and 99th percentiles in milliseconds, and the machine's
// load average before and after. The data folders are in the temporary
// folder (TMPDIR): on a disk each save waits for its flush, as the user's
// does. Not run by CTest.
#include <arpa/inet.h>
#include <benchmark/benchmark.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <pthread.h>
#include <sched.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <chrono>
#include <cstdlib>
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

constexpr std::array<std::int64_t, 3> kSaveNotes{100, 1000, 10000};
constexpr std::int64_t kReadNotes = 10000;
constexpr int kWriters = 8;
// Per phase of a round of ReadsUnderWriters.
constexpr int kWarmReads = 20;
constexpr int kTimedReads = 250;
// Saves per backend before Saves starts timing.
constexpr int kWarmSaves = 20;
// Every note's body, seeded and saved, so the snapshot keeps its size.
const std::string kBody(100, 'b');

// Which cores run what.
struct Cores {
    cpu_set_t server;
    cpu_set_t writers;
    cpu_set_t reader;
    bool pinned = false;
};

// Split once, from the cores the bench was given, before any thread is pinned.
Cores splitCores() {
    Cores cores{};
    CPU_ZERO(&cores.server);
    CPU_ZERO(&cores.writers);
    CPU_ZERO(&cores.reader);
    cpu_set_t allowed;
    CPU_ZERO(&allowed);
    if (sched_getaffinity(0, sizeof allowed, &allowed) != 0) return cores;
    std::vector<int> ids;
    for (int cpu = 0; cpu < CPU_SETSIZE; ++cpu) {
        if (CPU_ISSET(cpu, &allowed)) ids.push_back(cpu);
    }
    const std::size_t n = ids.size();
    if (n < 4) return cores;
    for (std::size_t i = 0; i < n; ++i) {
        CPU_SET(ids[i], i < n / 2 ? &cores.server : i + 1 < n ? &cores.writers : &cores.reader);
    }
    cores.pinned = true;
    return cores;
}

const Cores kCores = splitCores();

// Runs the calling thread on `cores` (when `pin`) until the end of the scope.
class PinnedThread {
public:
    PinnedThread(bool pin, const cpu_set_t& cores) {
        pthread_getaffinity_np(pthread_self(), sizeof before_, &before_);
        if (pin) pthread_setaffinity_np(pthread_self(), sizeof cores, &cores);
    }
    ~PinnedThread() { pthread_setaffinity_np(pthread_self(), sizeof before_, &before_); }
    PinnedThread(const PinnedThread&) = delete;
    PinnedThread& operator=(const PinnedThread&) = delete;

private:
    cpu_set_t before_;
};

double loadAverage() {
    double load = 0;
    return getloadavg(&load, 1) == 1 ? load : -1;
}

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

// The real program, on the server's cores when `pin`, on a data folder that
// already holds `notes` notes.
std::unique_ptr<testing::BackendProcess> backendWithNotes(std::int64_t notes, bool pin) {
    const auto folder = testing::makeTemporaryFolder("zivo-save-bench");
    {
        store::SchemaRegistry schema;
        notes::backendModule().addTables(schema);
        devices::backendModule().addTables(schema);
        store::Store store(folder / store::kDatabaseFileName, std::move(schema));
        store::Database db = store.connect();
        store::Transaction transaction(db);
        for (std::int64_t i = 0; i < notes; ++i) {
            db.run("INSERT INTO notes (title, body) VALUES (?1, ?2)", "Note " + std::to_string(i), kBody);
        }
        transaction.commit();
    }
    testing::BackendProcess::Options options;
    options.dataDir = folder;
    std::unique_ptr<testing::BackendProcess> backend;
    {
        // The program takes the cores of the thread that starts it.
        const PinnedThread onServerCores(pin, kCores.server);
        backend = std::make_unique<testing::BackendProcess>(options);
    }
    if (!backend->running()) throw std::runtime_error("the backend did not start");
    return backend;
}

void removeBackend(testing::BackendProcess& backend) {
    backend.stop();
    std::filesystem::remove_all(backend.dataDir());
}

// A save that rewrites note `id` (1-based) with a title of `n`.
std::string saveOf(std::int64_t id, long n) {
    return nlohmann::json{{"id", id}, {"title", "Saved " + std::to_string(n)}, {"body", kBody}}.dump();
}

double percentile(std::vector<double> micros, double fraction) {
    if (micros.empty()) return 0;
    std::sort(micros.begin(), micros.end());
    return micros[static_cast<std::size_t>(fraction * static_cast<double>(micros.size() - 1))] / 1000.0;
}

double since(Clock::time_point started) {
    return std::chrono::duration<double, std::micro>(Clock::now() - started).count();
}

void Saves(benchmark::State& state) {
    const bool pin = kCores.pinned && state.range(0) != 0;
    const double loadBefore = loadAverage();
    std::vector<std::unique_ptr<testing::BackendProcess>> backends;
    for (const std::int64_t notes : kSaveNotes) backends.push_back(backendWithNotes(notes, pin));
    const PinnedThread onClientCore(pin, kCores.reader);
    std::vector<std::unique_ptr<Client>> clients;
    long n = 0;
    for (std::size_t i = 0; i < backends.size(); ++i) {
        clients.push_back(std::make_unique<Client>(backends[i]->port()));
        clients[i]->get("/state");
        for (int w = 0; w < kWarmSaves; ++w, ++n) clients[i]->post("/notes/save", saveOf(1 + n % kSaveNotes[i], n));
    }
    std::array<std::vector<double>, kSaveNotes.size()> micros;
    for (auto _ : state) {
        for (std::size_t i = 0; i < backends.size(); ++i, ++n) {
            const std::string request = saveOf(1 + n % kSaveNotes[i], n);
            const auto started = Clock::now();
            const int status = clients[i]->post("/notes/save", request);
            micros[i].push_back(since(started));
            if (status != 200) state.SkipWithError("a save failed");
        }
    }
    for (std::size_t i = 0; i < backends.size(); ++i) {
        const std::string notes = std::to_string(kSaveNotes[i]);
        state.counters["p50_ms_" + notes] = percentile(micros[i], 0.5);
        state.counters["p99_ms_" + notes] = percentile(micros[i], 0.99);
        state.counters["kB_" + notes] = static_cast<double>(clients[i]->body().size()) / 1000.0;
    }
    state.counters["p50_ratio"] = percentile(micros.back(), 0.5) / percentile(micros.front(), 0.5);
    state.counters["load_before"] = loadBefore;
    state.counters["load_after"] = loadAverage();
    clients.clear();
    for (auto& backend : backends) removeBackend(*backend);
}

void ReadsUnderWriters(benchmark::State& state) {
    const bool pin = kCores.pinned && state.range(0) != 0;
    const double loadBefore = loadAverage();
    const auto backend = backendWithNotes(kReadNotes, pin);
    const PinnedThread onReaderCore(pin, kCores.reader);
    Client reader(backend->port());
    reader.get("/state");

    // A writer counts itself busy before it looks whether to save, so once
    // `writing` is off and `busy` is 0 no save is under way.
    std::atomic<bool> writing = false;
    std::atomic<bool> done = false;
    std::atomic<int> busy = 0;
    std::atomic<long> saves = 0;
    std::atomic<int> failures = 0;
    std::vector<std::thread> writers;
    for (int w = 0; w < kWriters; ++w) {
        writers.emplace_back([&, w] {
            const PinnedThread onWriterCores(pin, kCores.writers);
            Client writer(backend->port());
            // Each rewrites notes of its own.
            for (long n = 0; !done; ++n) {
                ++busy;
                if (!writing) {
                    --busy;
                    writing.wait(false);
                    continue;
                }
                const std::int64_t id = 1 + (w * 1000 + n % 1000) % kReadNotes;
                if (writer.post("/notes/save", saveOf(id, n)) == 200) {
                    ++saves;
                } else {
                    ++failures;
                }
                --busy;
            }
        });
    }
    const auto setWriting = [&](bool on) {
        writing = on;
        writing.notify_all();
        if (on) {
            // Every writer saving, not just woken.
            const long from = saves;
            while (saves < from + 2 * kWriters) std::this_thread::sleep_for(std::chrono::milliseconds(1));
        } else {
            while (busy > 0) std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    };
    const auto readInto = [&](std::vector<double>& micros) {
        for (int r = 0; r < kWarmReads + kTimedReads; ++r) {
            const auto started = Clock::now();
            const int status = reader.get("/state");
            if (r >= kWarmReads) micros.push_back(since(started));
            if (status != 200) state.SkipWithError("a read failed");
        }
    };

    std::vector<double> alone;
    std::vector<double> underWriters;
    double writingSeconds = 0;
    long writingSaves = 0;
    for (auto _ : state) {
        setWriting(false);
        readInto(alone);
        setWriting(true);
        const long from = saves;
        const auto began = Clock::now();
        readInto(underWriters);
        writingSeconds += since(began) / 1e6;
        writingSaves += saves - from;
    }
    done = true;
    writing = true;
    writing.notify_all();
    for (auto& writer : writers) writer.join();
    if (failures > 0) state.SkipWithError("a save failed");

    state.counters["alone_p50_ms"] = percentile(alone, 0.5);
    state.counters["alone_p99_ms"] = percentile(alone, 0.99);
    state.counters["writers_p50_ms"] = percentile(underWriters, 0.5);
    state.counters["writers_p99_ms"] = percentile(underWriters, 0.99);
    state.counters["p99_ratio"] = percentile(underWriters, 0.99) / percentile(alone, 0.99);
    state.counters["saves_per_s"] = static_cast<double>(writingSaves) / writingSeconds;
    state.counters["kB"] = static_cast<double>(reader.body().size()) / 1000.0;
    state.counters["load_before"] = loadBefore;
    state.counters["load_after"] = loadAverage();
    removeBackend(*backend);
}

// Rounds: 500 × 3 saves; 20 × (250 reads alone + 250 under writers).
BENCHMARK(Saves)->ArgName("pinned")->Arg(1)->Arg(0)->Iterations(500)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(ReadsUnderWriters)
    ->ArgName("pinned")
    ->Arg(1)
    ->Arg(0)
    ->Iterations(20)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

}  // namespace
