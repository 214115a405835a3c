#pragma once

#include <cstddef>

namespace zivo::testing {

// How far this process's resident memory rose above where it stood when the
// watch began, from the kernel's own accounting: the peak resident size is
// reset at the start (Linux's clear_refs) and read back at the end.
class PeakMemoryWatch {
public:
    // Resets the peak; throws std::runtime_error where the kernel refuses.
    PeakMemoryWatch();
    std::size_t grownBytes() const;

private:
    std::size_t start_ = 0;
};

}  // namespace zivo::testing
