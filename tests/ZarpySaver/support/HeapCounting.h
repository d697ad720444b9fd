// Counts the heap allocations of this thread while counting is on: the test executable
// replaces every plain form of operator new and delete (HeapCounting.cpp).
#pragma once

namespace savertest {

extern thread_local bool countingHere;
extern thread_local long heapAllocations;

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
