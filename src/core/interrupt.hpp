#pragma once
// Ctrl+C in a console entry only raises a flag; sleeps and the loops' check points turn it into
// an Interrupted exception, so held keys are released on the ordinary way out.

#include <stdexcept>

namespace brakken::core {

class Interrupted : public std::runtime_error {
public:
    Interrupted() : std::runtime_error("interrupted") {}
};

void request_interrupt() noexcept;  // safe inside a signal handler
bool interrupt_requested() noexcept;
void clear_interrupt() noexcept;
void check_interrupt();  // throws Interrupted when requested

// Routes SIGINT (Ctrl+C) and SIGTERM to request_interrupt().
void install_console_interrupt_handler();

}  // namespace brakken::core
