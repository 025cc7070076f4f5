#pragma once
// The `--events` file: one JSON object per line, written and flushed as it happens, so another
// process can follow the game while it runs.

#include <filesystem>
#include <fstream>

#include <nlohmann/json.hpp>

namespace brakken::sim {

class EventLog {
public:
    // Truncates the file. Throws std::runtime_error naming the file when it cannot be written.
    explicit EventLog(const std::filesystem::path& file);
    void write(const nlohmann::ordered_json& line);

private:
    std::filesystem::path file_;
    std::ofstream out_;
};

}  // namespace brakken::sim
