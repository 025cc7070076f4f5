#pragma once
// For a benchmark that plays whole runs: works in a folder of its own under the temporary
// folder (the run logs land there), keeps the agent's lines out of the terminal, and gives the
// benchmark's own report its streams back afterwards.

#include <filesystem>
#include <iostream>
#include <string>

#include "core/tee.hpp"

namespace brakken::play {

class BenchFolder {
public:
    explicit BenchFolder(const std::string& name)
        : cwd_(std::filesystem::current_path()), out_(std::cout.rdbuf()), err_(std::cerr.rdbuf()) {
        const std::filesystem::path dir = std::filesystem::temp_directory_path() / name;
        std::filesystem::create_directories(dir);
        std::filesystem::current_path(dir);
        core::remember_console_streams();
        core::set_console_streams(nullptr, nullptr);
    }
    ~BenchFolder() {
        std::cout.rdbuf(out_);
        std::cerr.rdbuf(err_);
        std::filesystem::current_path(cwd_);
    }
    BenchFolder(const BenchFolder&) = delete;
    BenchFolder& operator=(const BenchFolder&) = delete;

private:
    std::filesystem::path cwd_;
    std::streambuf* out_;
    std::streambuf* err_;
};

}  // namespace brakken::play
