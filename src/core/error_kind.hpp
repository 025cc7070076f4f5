#pragma once
// A readable name for an error's type, for error lines ("PlatformError", "invalid_argument").

#include <exception>
#include <string>

namespace brakken::core {

// The class name of the error's dynamic type, without namespaces.
std::string error_kind(const std::exception& e);

}  // namespace brakken::core
