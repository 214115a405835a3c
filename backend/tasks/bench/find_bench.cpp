// "finish" with a long spoken title against a list of long tasks: every row
// is scored against the same name, so the name's index is what gets reused.
#include <benchmark/benchmark.h>

#include <random>
#include <string>
#include <vector>

#include "backend/tasks/find.h"
#include "backend/text/similarity.h"
#include "backend/text/utf8.h"

namespace {

// Words over a wide alphabet (500 ideographs), so long texts keep most of
// their characters as block starts, as real titles in any script would.
std::string words(std::mt19937& random, std::size_t length) {
    std::u32string text;
    while (text.size() < length) {
        if (!text.empty()) text += U' ';
        for (std::size_t letters = 2 + random() % 5; letters > 0; --letters) text += char32_t(0x4E00 + random() % 500);
    }
    return zivo::text::encodeUtf8(text);
}

void FindLongTitleAmongLongTasks(benchmark::State& state) {
    const auto length = static_cast<std::size_t>(state.range(0));
    std::mt19937 random(1);
    std::vector<std::string> tasks;
    for (int i = 0; i < 50; ++i) tasks.push_back(words(random, length));
    const std::string spoken = words(random, length);
    for (auto _ : state) benchmark::DoNotOptimize(zivo::tasks::find(spoken, tasks));
}
BENCHMARK(FindLongTitleAmongLongTasks)->Arg(60)->Arg(1000)->Arg(5000)->Unit(benchmark::kMillisecond);

void RatioOfTwoLongTexts(benchmark::State& state) {
    const auto length = static_cast<std::size_t>(state.range(0));
    std::mt19937 random(2);
    const std::string a = words(random, length);
    const std::string b = words(random, length);
    for (auto _ : state) benchmark::DoNotOptimize(zivo::text::similarityRatio(a, b));
}
BENCHMARK(RatioOfTwoLongTexts)->Arg(1000)->Arg(20000)->Unit(benchmark::kMillisecond);

}  // namespace
