/*
 * Replaces the global operator new so that sizes requested on a thread add up while an
 * AllocationCounter lives there. Constructing one zeroes the total, so counters on the same thread
 * share a single count.
 */
#include "engine/tests/allocation_counter.h"

#include <cstdlib>
#include <new>

namespace {

thread_local bool counting = false;
thread_local std::size_t counted = 0;

}  // namespace

void* operator new(std::size_t size) {
    if (counting) counted += size;
    // malloc(0) may return null, which would look like exhausted memory here.
    if (void* memory = std::malloc(size == 0 ? 1 : size)) return memory;
    throw std::bad_alloc();
}

void operator delete(void* memory) noexcept {
    std::free(memory);
}

void operator delete(void* memory, std::size_t) noexcept {
    std::free(memory);
}

namespace zivo::testing {

AllocationCounter::AllocationCounter() {
    counted = 0;
    counting = true;
}

AllocationCounter::~AllocationCounter() {
    counting = false;
}

std::size_t AllocationCounter::bytes() const {
    return counted;
}

}  // namespace zivo::testing
