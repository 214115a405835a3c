/*
 * Lets audio that is already in memory be read through the same pull interface as audio still
 * being made, by moving an offset along an owned string.
 */
#include "backend/speech/pcm_sequence.h"

namespace zivo::speech {
namespace {

constexpr std::size_t kCachedSlice = 16384;

class SlicedPcm : public PcmSequence {
public:
    explicit SlicedPcm(std::string audio) : audio_(std::move(audio)) {
        // A damaged file must still give whole samples.
        audio_.resize(audio_.size() - audio_.size() % 2);
    }
    // 40000 bytes come out as 16384, 16384 and 7232; the even slice size keeps samples whole.
    std::optional<std::string> next() override {
        if (at_ >= audio_.size()) return std::nullopt;
        std::string slice = audio_.substr(at_, kCachedSlice);
        at_ += slice.size();
        return slice;
    }

private:
    std::string audio_;
    std::size_t at_ = 0;
};

}  // namespace

std::unique_ptr<PcmSequence> slicedPcm(std::string audio) {
    return std::make_unique<SlicedPcm>(std::move(audio));
}

}  // namespace zivo::speech
