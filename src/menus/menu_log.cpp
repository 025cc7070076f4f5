#include "menus/menu_log.hpp"

#include "core/tee.hpp"

namespace brakken::menus {

void _emit(const LogFn& log, std::string_view line) {
    if (log)
        log(line);
    else
        core::say(line);
}

}  // namespace brakken::menus
