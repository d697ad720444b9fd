// Counts the heap allocations of this thread between start and stop, for the tests that
// check that warmed-up frames take nothing from the heap. The test program replaces
// every plain form of operator new and delete (HeapCounting.cpp) to do so.
#pragma once

namespace savertest {

void startCountingHeap();
// The allocations since startCountingHeap on this thread.
long stopCountingHeap();

}  // namespace savertest
