#include "foundation/LeakCheck.h"

#if defined(__SANITIZE_ADDRESS__)
#include <dlfcn.h>
// Only for fontconfig's names and types: its functions are looked up in the process, so
// that programs without it need not link it.
#include <fontconfig/fontconfig.h>
#include <sanitizer/asan_interface.h>
#include <sanitizer/lsan_interface.h>

#include <atomic>
#include <cstddef>
#include <cstdio>
#include <mutex>

// In the sanitizer runtime; not in GCC's sanitizer headers.
extern "C" int __sanitizer_install_malloc_and_free_hooks(void (*)(const volatile void*, std::size_t),
                                                         void (*)(const volatile void*));

namespace ns {

namespace {

// An array holds 16 elements of 16 bytes at first and grows by as many.
constexpr std::size_t elementArrayStep = 256;
// The code in fontconfig that allocates a pattern's first array, and the code that grows one.
std::atomic<const void*> firstArrayCode{nullptr}, grownArrayCode{nullptr};
thread_local bool findingTheCode = false;

const void* allocatingCode(const volatile void* block) {
    void* frames[2] = {nullptr, nullptr};
    int thread = 0;
    return __asan_get_alloc_stack(const_cast<void*>(block), frames, 2, &thread) == 2 ? frames[1] : nullptr;
}

void onAllocation(const volatile void* block, std::size_t size) {
    if (size == 0 || size % elementArrayStep != 0) return;
    if (findingTheCode) {
        auto& code = size == elementArrayStep ? firstArrayCode : grownArrayCode;
        if (!code.load()) code = allocatingCode(block);
        return;
    }
    const void* code = allocatingCode(block);
    if (code && (code == firstArrayCode.load(std::memory_order_relaxed) || code == grownArrayCode.load(std::memory_order_relaxed)))
        __lsan_ignore_object(const_cast<const void*>(block));
}

void onFree(const volatile void*) {}

template <typename F>
F fontconfigFunction(const char* name) {
    return reinterpret_cast<F>(::dlsym(RTLD_DEFAULT, name));
}

// One pattern given more elements than its first array holds shows both places.
void findTheArrayCode() {
    const auto create = fontconfigFunction<decltype(&FcPatternCreate)>("FcPatternCreate");
    const auto addBool = fontconfigFunction<decltype(&FcPatternAddBool)>("FcPatternAddBool");
    const auto addInteger = fontconfigFunction<decltype(&FcPatternAddInteger)>("FcPatternAddInteger");
    const auto destroy = fontconfigFunction<decltype(&FcPatternDestroy)>("FcPatternDestroy");
    if (!create || !addBool || !addInteger || !destroy) return;
    __sanitizer_install_malloc_and_free_hooks(onAllocation, onFree);
    findingTheCode = true;
    FcPattern* pattern = create();
    for (const char* object : {FC_ANTIALIAS, FC_HINTING, FC_VERTICAL_LAYOUT, FC_AUTOHINT, FC_GLOBAL_ADVANCE, FC_OUTLINE,
                               FC_SCALABLE, FC_MINSPACE, FC_EMBOLDEN, FC_EMBEDDED_BITMAP, FC_DECORATIVE, FC_COLOR,
                               FC_SYMBOL, FC_VARIABLE, FC_FONT_HAS_HINT})
        addBool(pattern, object, FcTrue);
    addInteger(pattern, FC_WEIGHT, FC_WEIGHT_REGULAR);
    addInteger(pattern, FC_SLANT, FC_SLANT_ROMAN);
    destroy(pattern);
    findingTheCode = false;
    if (!firstArrayCode.load() || !grownArrayCode.load() || firstArrayCode.load() == grownArrayCode.load())
        std::fprintf(stderr, "Fontconfig's pattern arrays were not told apart; the leak check reports them\n");
}

}  // namespace

void keepFontconfigPatternArraysOutOfLeakChecks() {
    static std::once_flag once;
    std::call_once(once, findTheArrayCode);
}

}  // namespace ns

#else

void ns::keepFontconfigPatternArraysOutOfLeakChecks() {}

#endif
