#include "core/interrupt.hpp"

#include <atomic>
#include <csignal>

namespace brakken::core {

namespace {
std::atomic<bool> g_interrupted{false};
static_assert(std::atomic<bool>::is_always_lock_free);

extern "C" void on_sigint(int) { g_interrupted.store(true); }
}  // namespace

void request_interrupt() noexcept { g_interrupted.store(true); }
bool interrupt_requested() noexcept { return g_interrupted.load(); }
void clear_interrupt() noexcept { g_interrupted.store(false); }

void check_interrupt() {
    if (g_interrupted.load()) throw Interrupted();
}

void install_console_interrupt_handler() {
    std::signal(SIGINT, on_sigint);
#ifdef SIGTERM
    // A polite kill ends a session the same orderly way, so no arrow key stays held in the server.
    std::signal(SIGTERM, on_sigint);
#endif
}

}  // namespace brakken::core
