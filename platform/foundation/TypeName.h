// A C++ type's readable name: the compiler's mangled name demangled, or the mangled
// name itself when it cannot be.
#pragma once

#include <cxxabi.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <typeinfo>

namespace ns {

inline std::string demangled(const char* mangled) {
    int status = 0;
    const std::unique_ptr<char, void (*)(void*)> name(abi::__cxa_demangle(mangled, nullptr, nullptr, &status),
                                                       std::free);
    return status == 0 && name ? std::string(name.get()) : std::string(mangled);
}

inline std::string demangled(const std::type_info& type) { return demangled(type.name()); }

}  // namespace ns
