#include "app/buddy/pose/pose_library.h"

#include <benchmark/benchmark.h>

namespace {

using namespace zivo::buddy;

// Every state at times spread over three seconds, into one reused pose, as a
// renderer computes them frame after frame.
void BM_ComputePoseEveryState(benchmark::State& state) {
    Pose pose;
    double t = 0;
    for (auto _ : state) {
        for (const MascotState s : kAllMascotStates) {
            computePose(pose, s, true, std::nullopt, t, t + 7.5, 1);
            benchmark::DoNotOptimize(pose);
        }
        t = t < 3 ? t + 0.0167 : 0;
    }
    state.SetItemsProcessed(state.iterations() * std::int64_t(kAllMascotStates.size()));
}
BENCHMARK(BM_ComputePoseEveryState);

// The same with a cross-fade from the previous state: two poses and a blend.
void BM_FramePoseCrossFading(benchmark::State& state) {
    Pose pose, scratch;
    MascotFrame frame{.previous = MascotState::run, .previousTime = 0.4, .blend = 0.35};
    double t = 0;
    for (auto _ : state) {
        for (const MascotState s : kAllMascotStates) {
            frame.state = s;
            frame.stateTime = t;
            frame.clock = t + 7.5;
            fillFramePose(pose, scratch, frame);
            benchmark::DoNotOptimize(pose);
        }
        t = t < 3 ? t + 0.0167 : 0;
    }
    state.SetItemsProcessed(state.iterations() * std::int64_t(kAllMascotStates.size()));
}
BENCHMARK(BM_FramePoseCrossFading);

}  // namespace
