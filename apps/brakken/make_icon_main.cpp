// brakken-make-icon OUT.ico: writes the launcher's window icon from the simulator's own art
// (Poe's portrait), at the sizes a desktop asks for.

#include <exception>
#include <iostream>

#include "launcher/icon_file.hpp"
#include "sim/portraits.hpp"

int main(int argc, char** argv) {
    if (argc != 2) {
        std::cerr << "usage: brakken-make-icon OUT.ico" << std::endl;
        return 2;
    }
    try {
        brakken::launcher::write_ico(argv[1], brakken::sim::portrait(7), {16, 24, 32, 48, 64});
    } catch (const std::exception& e) {
        std::cerr << "[Error] " << e.what() << std::endl;
        return 1;
    }
    return 0;
}
