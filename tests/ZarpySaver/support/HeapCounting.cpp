#include "tests/ZarpySaver/support/HeapCounting.h"

#include <cstdint>
#include <cstdlib>
#include <new>

namespace savertest {

thread_local bool countingHere = false;
thread_local long heapAllocations = 0;
thread_local std::size_t failingFrom = SIZE_MAX;

void failNextAllocationOnThisThread(std::size_t atLeastBytes) { failingFrom = atLeastBytes; }

}  // namespace savertest

// GCC takes a replaced operator delete that calls free for a mismatch.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"

// Every plain form of new and delete, so that each pair meets here (the aligned forms
// stay the library's own, pair by pair).
namespace {
void* counted(std::size_t size) noexcept {
    if (size >= savertest::failingFrom) {
        savertest::failingFrom = SIZE_MAX;
        return nullptr;
    }
    if (savertest::countingHere) ++savertest::heapAllocations;
    return std::malloc(size ? size : 1);
}
}  // namespace

void* operator new(std::size_t size) {
    if (void* p = counted(size)) return p;
    throw std::bad_alloc();
}
void* operator new[](std::size_t size) {
    if (void* p = counted(size)) return p;
    throw std::bad_alloc();
}
void* operator new(std::size_t size, const std::nothrow_t&) noexcept { return counted(size); }
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept { return counted(size); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }
void operator delete(void* p, const std::nothrow_t&) noexcept { std::free(p); }
void operator delete[](void* p, const std::nothrow_t&) noexcept { std::free(p); }

#pragma GCC diagnostic pop
