// Turns per second of the assistant turn answered by the local rules, over a
// varied list of spoken and typed commands against a temporary database.
#include <benchmark/benchmark.h>

#include <array>

#include "backend/assistant/tests/turn_fixture.h"

namespace {

using zivo::assistant::Json;

const std::array<Json, 24> kCommands{
    Json{{"text", "Hey zivo, could you please open Safari please"}},
    Json{{"text", "open Safari and then search for cats"}},
    Json{{"text", "which apps are running right now"}},
    Json{{"text", "what's my battery?"}},
    Json{{"text", "set volume to 30"}},
    Json{{"text", "type hello and press enter"}, {"context_app", "Notion"}},
    Json{{"text", "press tab 3 times"}, {"context_app", "TextEdit"}},
    Json{{"text", "go to youtube"}, {"context_app", "Safari"}, {"mode", "control"}},
    Json{{"text", "switch to slak"}},
    Json{{"text", "remind me to call Sam at 5 pm"}},
    Json{{"text", "what's on my list today"}},
    Json{{"text", "mark milk as done"}, {"reminders", Json::array({"Buy milk", "Call Sam"})}},
    Json{{"text", "make a note to water the plants"}},
    Json{{"text", "find notes about plants"}},
    Json{{"text", "read my latest note"}},
    Json{{"text", "list my notes"}},
    Json{{"text", "turn on the desk lamp"}},
    Json{{"text", "device status"}},
    Json{{"text", "use Eric's voice"}},
    Json{{"text", "hide the wave"}},
    Json{{"text", "list my skills"}},
    Json{{"text", "hello"}},
    Json{{"text", "thank you"}},
    Json{{"text", "sing me a song"}},
};

void BM_AssistTurn(benchmark::State& state) {
    zivo::assistant::testing::TurnFixture fixture;
    std::size_t i = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(fixture.turn(kCommands[i]));
        i = (i + 1) % kCommands.size();
    }
    state.counters["turns_per_second"] =
        benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}
// Real time: a turn's database writes are part of what the user waits for.
BENCHMARK(BM_AssistTurn)->Unit(benchmark::kMicrosecond)->UseRealTime();

}  // namespace
