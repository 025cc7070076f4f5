#pragma once
// The one-line log function that the long menu operations take. The launcher passes its
// thread-safe queue writer; without one, lines go to the console.

#include <functional>
#include <string_view>

namespace brakken::menus {

using LogFn = std::function<void(std::string_view)>;

void _emit(const LogFn& log, std::string_view line);

}  // namespace brakken::menus
