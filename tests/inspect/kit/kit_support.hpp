#pragma once
// Pictures from the simulator and a template pack cut from them with brakken-inspect cut, the
// way a player makes one from captures of the game.

#include <filesystem>
#include <string>
#include <vector>

#include <opencv2/core.hpp>

#include "inspect/run_inspect.hpp"

namespace brakken::kit_test {

namespace fs = std::filesystem;

// A fresh folder under the temporary folder, with a Korean part in its name.
struct Scratch {
    explicit Scratch(const std::string& name);
    ~Scratch();
    fs::path dir;
    std::string picture(const std::string& name, const cv::Mat& bgr) const;  // quoted path
    testing_inspect::Run inspect(const std::string& args) const { return testing_inspect::run_inspect(args, dir); }
};

// Renders the pictures a player would capture and cuts the whole pack from them into
// `templates`. Fails the running test when a cut fails.
void cut_simulator_pack(const Scratch& scratch, const fs::path& templates);

// Every file below `dir`, relative, sorted.
std::vector<std::string> tree(const fs::path& dir);

}  // namespace brakken::kit_test
