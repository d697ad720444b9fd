// Counts the heap allocations of this thread while counting is on, and runs out of
// memory on purpose: the test executable replaces every plain form of operator new and
// delete (HeapCounting.cpp).
#pragma once

#include <cstddef>

namespace savertest {

extern thread_local bool countingHere;
extern thread_local long heapAllocations;

// The calling thread's next allocation of at least this many bytes throws
// std::bad_alloc, as when the heap is used up; later ones succeed again.
void failNextAllocationOnThisThread(std::size_t atLeastBytes);

inline void startCountingHeapAllocations() {
    heapAllocations = 0;
    countingHere = true;
}

// The allocations since the start; counting stops.
inline long stopCountingHeapAllocations() {
    countingHere = false;
    return heapAllocations;
}

// Counts the allocations of one call.
template <typename F>
long allocationsDuring(F&& f) {
    heapAllocations = 0;
    countingHere = true;
    f();
    countingHere = false;
    return heapAllocations;
}

}  // namespace savertest
