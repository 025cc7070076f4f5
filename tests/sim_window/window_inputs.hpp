#pragma once
// What a game window handed the game, read back from the game's events file: one entry per input,
// "key_down right taken", or the reason the game did not take it ("wheel +1 no focus").

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace brakken::sim {

inline std::vector<std::string> window_inputs(const std::filesystem::path& events) {
    std::vector<std::string> out;
    std::ifstream in(events);
    for (std::string line; std::getline(in, line);) {
        const auto e = nlohmann::json::parse(line);
        if (e["kind"] == "input")
            out.push_back(e["input"].get<std::string>() + " " +
                          (e["taken"] == "yes" ? std::string("taken") : e["reason"].get<std::string>()));
    }
    return out;
}

}  // namespace brakken::sim
