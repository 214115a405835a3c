/*
 * Resets the kernel's peak, notes the current resident size, and later reports how far the peak
 * rose above it.
 */
#include "testing/backend/peak_memory.h"

#include <fstream>
#include <stdexcept>
#include <string>

namespace zivo::testing {
namespace {

std::size_t statusBytes(const std::string& field) {
    std::ifstream status("/proc/self/status");
    std::string word;
    while (status >> word) {
        // The field name includes its colon: "VmHWM: 1234 kB" gives 1234 * 1024 = 1263616 bytes.
        if (word == field) {
            std::size_t kilobytes = 0;
            status >> kilobytes;
            return kilobytes * 1024;
        }
    }
    throw std::runtime_error("no " + field + " in /proc/self/status");
}

}  // namespace

PeakMemoryWatch::PeakMemoryWatch() {
    std::ofstream clear("/proc/self/clear_refs");
    clear << "5";
    // The write reaches the kernel only on flush, so a refusal shows here.
    if (!clear.flush()) throw std::runtime_error("the peak resident size cannot be reset");
    start_ = statusBytes("VmRSS:");
}

std::size_t PeakMemoryWatch::grownBytes() const {
    const std::size_t peak = statusBytes("VmHWM:");
    return peak > start_ ? peak - start_ : 0;
}

}  // namespace zivo::testing
