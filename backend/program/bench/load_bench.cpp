// Load generator for a running zivo-backend (never run by CTest or CI):
//
//   zivo_backend_load_bench [--port 8766] [--connections 64] [--seconds 30] [--mix mixed|state|saves]
//
// Each connection is one client thread with a kept-alive connection that sends
// its next request as soon as the last one is answered. "state" sends only
// GET /state; "mixed" sends, of every ten requests, six GET /state, one
// /notes/save, one /devices/set, one /command and one GET /assistant/status;
// "saves" (the write burst) sends only /notes/save, each rewriting one of 200
// seeded notes.
// Prints answers per second, errors (transport failures or statuses other
// than 200), answers that took over 2 seconds (a client waiting 2 s would
// have given up) and latency percentiles in microseconds, overall and per path.
#include <httplib.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

struct Options {
    int port = 8766;
    int connections = 64;
    int seconds = 30;
    std::string mix = "mixed";
};

struct Samples {
    std::vector<long> micros;
    long errors = 0;
};

struct Request {
    const char* name;
    const char* path;
    std::string body;  // empty: GET
};

Request requestFor(const std::string& mix, int connection, long n) {
    if (mix == "state") return {"GET /state", "/state", ""};
    if (mix == "saves") {
        return {"POST /notes/save", "/notes/save",
                R"({"id":)" + std::to_string(1 + n % 200) + R"(,"title":"Burst )" + std::to_string(connection) +
                    R"(","body":"note )" + std::to_string(n) + R"("})"};
    }
    switch (n % 10) {
        case 3:
            // Rewrites one of the 20 seeded notes, so the snapshot keeps its size.
            return {"POST /notes/save", "/notes/save",
                    R"({"id":)" + std::to_string(1 + connection % 20) + R"(,"title":"Load )" +
                        std::to_string(connection) + R"(","body":"note )" + std::to_string(n) + R"("})"};
        case 5:
            return {"POST /devices/set", "/devices/set",
                    std::string(R"({"name":"Desk lamp","active":)") + (n % 20 == 5 ? "true" : "false") + "}"};
        case 7:
            return {"POST /command", "/command", R"({"text":"turn on the desk lamp"})"};
        case 9:
            return {"GET /assistant/status", "/assistant/status", ""};
        default:
            return {"GET /state", "/state", ""};
    }
}

long percentile(std::vector<long>& sorted, double fraction) {
    if (sorted.empty()) return 0;
    const auto index = static_cast<std::size_t>(fraction * static_cast<double>(sorted.size() - 1));
    return sorted[index];
}

void report(const char* name, Samples& samples, double seconds) {
    std::sort(samples.micros.begin(), samples.micros.end());
    const auto answers = static_cast<long>(samples.micros.size());
    const auto late = samples.micros.end() - std::upper_bound(samples.micros.begin(), samples.micros.end(), 2'000'000L);
    std::printf("%-22s %9ld answers %10.0f /s  errors %-6ld over 2 s %-6ld p50 %7ld us  p99 %7ld us  max %8ld us\n",
                name, answers, static_cast<double>(answers) / seconds, samples.errors, static_cast<long>(late),
                percentile(samples.micros, 0.50), percentile(samples.micros, 0.99),
                samples.micros.empty() ? 0 : samples.micros.back());
}

Options parse(int argc, char** argv) {
    Options options;
    for (int i = 1; i + 1 < argc; i += 2) {
        const std::string flag = argv[i];
        const std::string value = argv[i + 1];
        if (flag == "--port") options.port = std::atoi(value.c_str());
        if (flag == "--connections") options.connections = std::atoi(value.c_str());
        if (flag == "--seconds") options.seconds = std::atoi(value.c_str());
        if (flag == "--mix") options.mix = value;
    }
    return options;
}

}  // namespace

int main(int argc, char** argv) {
    const Options options = parse(argc, argv);
    const httplib::Headers headers{{"Host", "127.0.0.1:" + std::to_string(options.port)}};
    std::mutex mutex;
    std::map<std::string, Samples> byPath;
    Samples all;
    const auto start = Clock::now();
    const auto end = start + std::chrono::seconds(options.seconds);

    std::vector<std::thread> clients;
    for (int c = 0; c < options.connections; ++c) {
        clients.emplace_back([&, c] {
            httplib::Client client("127.0.0.1", options.port);
            client.set_keep_alive(true);
            // A request's head and body go out as two writes; with Nagle's
            // rule the body would wait for the server's delayed ACK (40 ms)
            // and every POST would measure that instead of the server.
            client.set_tcp_nodelay(true);
            client.set_read_timeout(30, 0);
            std::map<std::string, Samples> mine;
            for (long n = c; Clock::now() < end; ++n) {
                const Request request = requestFor(options.mix, c, n);
                const auto sent = Clock::now();
                const auto result = request.body.empty()
                                        ? client.Get(request.path, headers)
                                        : client.Post(request.path, headers, request.body, "application/json");
                const auto micros = std::chrono::duration_cast<std::chrono::microseconds>(Clock::now() - sent).count();
                Samples& samples = mine[request.name];
                if (result && result->status == 200) {
                    samples.micros.push_back(micros);
                } else {
                    ++samples.errors;
                }
            }
            std::lock_guard lock(mutex);
            for (auto& [name, samples] : mine) {
                auto& into = byPath[name];
                into.micros.insert(into.micros.end(), samples.micros.begin(), samples.micros.end());
                into.errors += samples.errors;
                all.micros.insert(all.micros.end(), samples.micros.begin(), samples.micros.end());
                all.errors += samples.errors;
            }
        });
    }
    for (auto& client : clients) client.join();
    const double seconds = std::chrono::duration<double>(Clock::now() - start).count();

    std::printf("%d connections, %.1f s, mix %s\n", options.connections, seconds, options.mix.c_str());
    report("all", all, seconds);
    for (auto& [name, samples] : byPath) report(name.c_str(), samples, seconds);
    return all.errors == 0 ? 0 : 1;
}
