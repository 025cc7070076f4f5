#include "menus/menu_log.hpp"

#include "core/tee.hpp"

namespace brakken::menu_flow {

void _emit(const LogFn& log, std::string_view line) {
    if (log)
        log(line);
    else
        core::say(line);
}

}  // namespace brakken::menu_flow
