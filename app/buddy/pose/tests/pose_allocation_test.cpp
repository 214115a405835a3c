#include "app/buddy/pose/pose_library.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <new>

// Counts the allocations of this test program while a test watches, so that
// the pose library can be shown to allocate nothing per pose.
namespace {
std::atomic<bool> watching{false};
std::atomic<long> allocations{0};
}  // namespace

void* operator new(std::size_t size) {
    if (watching) ++allocations;
    if (void* p = std::malloc(size ? size : 1)) return p;
    throw std::bad_alloc();
}
void operator delete(void* p) noexcept {
    std::free(p);
}
void operator delete(void* p, std::size_t) noexcept {
    std::free(p);
}

namespace zivo::buddy {
namespace {

TEST(PoseLibrary, ComputingPosesAllocatesNothing) {
    Pose pose, scratch;
    MascotFrame frame{.clock = 4.2,
                      .signText = QStringLiteral("Pay rent"),
                      .previous = MascotState::celebrate,
                      .previousTime = 0.3,
                      .blend = 0.4};
    allocations = 0;
    watching = true;
    for (const MascotState state : kAllMascotStates) {
        for (double t = 0; t < 3; t += 0.05) {
            computePose(pose, state, false, std::nullopt, t, t + 1, -1);
            frame.state = state;
            frame.stateTime = t;
            fillFramePose(pose, scratch, frame);
        }
    }
    watching = false;
    EXPECT_EQ(allocations.load(), 0);
}

}  // namespace
}  // namespace zivo::buddy
