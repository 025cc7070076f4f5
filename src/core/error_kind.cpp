/*
 * Turns an exception's run-time type into a short class name: demangled where the GNU ABI offers
 * it, then cut to what follows the last "::".
 */
#include "core/error_kind.hpp"

#include <cstdlib>
#include <memory>
#include <typeinfo>

#if defined(__GNUG__)
#include <cxxabi.h>
#endif

namespace brakken::core {

std::string error_kind(const std::exception& e) {
    std::string name = typeid(e).name();
#if defined(__GNUG__)
    int status = 0;
    // __cxa_demangle returns a malloc'ed buffer, hence std::free as the deleter; if it fails, the
    // mangled name stays.
    std::unique_ptr<char, void (*)(void*)> demangled(abi::__cxa_demangle(name.c_str(), nullptr, nullptr, &status),
                                                      std::free);
    if (status == 0 && demangled) name = demangled.get();
#endif
    if (name.rfind("class ", 0) == 0) name.erase(0, 6);  // MSVC spells "class std::runtime_error"
    if (name.rfind("struct ", 0) == 0) name.erase(0, 7);
    const auto colon = name.rfind("::");
    if (colon != std::string::npos) name.erase(0, colon + 2);
    return name;
}

}  // namespace brakken::core
