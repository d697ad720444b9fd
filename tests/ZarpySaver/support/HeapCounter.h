// Counts the heap allocations this thread makes between start and stop. The saver's test
// program replaces every plain form of operator new and delete for it (HeapCounter.cpp).
#pragma once

namespace savertest {

void startCountingHeapAllocations();
// The allocations since the start; counting stops.
long stopCountingHeapAllocations();

}  // namespace savertest
