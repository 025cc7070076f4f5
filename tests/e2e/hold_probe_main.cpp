// brakken-hold-probe [--no-release]: holds "up" and "left" on the desktop's input until Ctrl+C,
// writing "holding" once they are down.
//
// By default they are held through Hands, and an interrupt releases them the way the console
// entry does (release, then let the interrupt pass). With --no-release they are pressed on the
// input directly, so nothing releases them on the way out but the input synthesiser's own
// safety net when the platform goes.

#include <iostream>
#include <string>

#include "core/clock.hpp"
#include "core/interrupt.hpp"
#include "platform/platform.hpp"
#include "steering/hands.hpp"

int main(int argc, char** argv) {
    using namespace brakken;
    const bool release = !(argc > 1 && std::string(argv[1]) == "--no-release");
    core::install_console_interrupt_handler();
    try {
        auto desktop = platform::open_native_platform();
        if (!release) {
            desktop->input().key_down("up");
            desktop->input().key_down("left");
            std::cout << "holding" << std::endl;
            for (;;) core::sleep(1.0);
        }
        steering::Hands hands(desktop->input());
        try {
            hands.steer(steering::Dir::UpLeft);
            std::cout << "holding" << std::endl;
            for (;;) core::sleep(1.0);
        } catch (const core::Interrupted&) {
            hands.release();
            throw;
        }
    } catch (const core::Interrupted&) {
        std::cout << "interrupted" << std::endl;
        return 130;
    }
}
