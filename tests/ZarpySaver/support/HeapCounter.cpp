#include "tests/ZarpySaver/support/HeapCounter.h"

#include "tests/ZarpySaver/support/HeapCounting.h"

// The replaced operator new and delete live in HeapCounting.cpp; one program can have
// only one replacement.
namespace savertest {

void startCountingHeapAllocations() {
    heapAllocations = 0;
    countingHere = true;
}

long stopCountingHeapAllocations() {
    countingHere = false;
    return heapAllocations;
}

}  // namespace savertest
