// The server-side time of one /notes/save, answer included, at 100, 1,000
// and 10,000 notes: the routes of the notes and devices in process, so only
// the backend's own work is timed. Prints the median of single saves. Not run
// by CTest.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <vector>

#include "backend/devices/devices_module.h"
#include "backend/notes/notes_module.h"
#include "backend/shell/backend_context.h"
#include "backend/shell/request_handler.h"
#include "backend/shell/route_table.h"
#include "testing/backend/temporary_folder.h"

namespace {

using Clock = std::chrono::steady_clock;
using namespace zivo;

void OneSave(benchmark::State& state) {
    const auto folder = zivo::testing::makeTemporaryFolder("zivo-save-bench");
    const std::vector<shell::BackendModule> modules = {notes::backendModule(), devices::backendModule()};
    store::SchemaRegistry schema;
    for (const auto& module : modules) module.addTables(schema);
    shell::BackendContext context(folder, folder, false, 8766, std::move(schema));
    shell::RouteTable routes;
    for (const auto& module : modules) module.addRoutes(context, routes);
    const shell::Handler handler(routes, 8766, nullptr);
    {
        store::Database db = context.connect();
        store::Transaction transaction(db);
        const std::string body(200, 'b');
        for (std::int64_t i = 0; i < state.range(0); ++i) {
            db.run("INSERT INTO notes (title, body) VALUES (?1, ?2)", "Note " + std::to_string(i), body);
        }
        transaction.commit();
        (void)context.snapshot().reply(db);
    }
    std::vector<double> micros;
    int n = 0;
    for (auto _ : state) {
        const std::string text = nlohmann::json{{"title", "Saved " + std::to_string(n++)}, {"body", "milk"}}.dump();
        const auto started = Clock::now();
        const shell::Reply reply = handler.answer({.method = "POST",
                                                   .target = "/notes/save",
                                                   .host = "127.0.0.1:8766",
                                                   .contentType = "application/json",
                                                   .contentLength = std::to_string(text.size())},
                                                  text);
        micros.push_back(std::chrono::duration<double, std::micro>(Clock::now() - started).count());
        if (reply.status != 200) state.SkipWithError("a save failed");
    }
    std::sort(micros.begin(), micros.end());
    state.counters["median_ms"] = micros[micros.size() / 2] / 1000.0;
    std::filesystem::remove_all(folder);
}

BENCHMARK(OneSave)->Arg(100)->Arg(1000)->Arg(10000)->Iterations(300)->Unit(benchmark::kMillisecond);

}  // namespace
