#include "backend/speech/threaded_pcm.h"

#include <gtest/gtest.h>

#include <future>
#include <string>

namespace zivo::speech {
namespace {

// A reader that falls behind makes the producer wait instead of piling the
// stream up in memory, and one that leaves stops it.
TEST(ThreadedPcm, AReaderThatReadsNothingHoldsBackTheProducer) {
    std::promise<int> produced;
    auto count = produced.get_future();
    auto audio = threadedPcm([&produced](const auto& emit) {
        const std::string chunk(8192, 'x');
        int emitted = 0;
        while (emitted < 10000 && emit(chunk)) ++emitted;
        produced.set_value(emitted);
    });
    EXPECT_EQ(audio->next()->size(), 8192u);
    EXPECT_EQ(count.wait_for(std::chrono::milliseconds(300)), std::future_status::timeout);
    audio.reset();
    EXPECT_LT(count.get(), 100);
}

}  // namespace
}  // namespace zivo::speech
