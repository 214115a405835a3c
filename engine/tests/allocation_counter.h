#pragma once

#include <cstddef>

namespace zivo::testing {

// Counts the bytes this thread asks operator new for while a counter lives.
// The test binary that includes allocation_counter.cpp replaces the global
// operator new to feed it.
class AllocationCounter {
public:
    AllocationCounter();
    ~AllocationCounter();
    AllocationCounter(const AllocationCounter&) = delete;
    AllocationCounter& operator=(const AllocationCounter&) = delete;

    std::size_t bytes() const;
};

}  // namespace zivo::testing
