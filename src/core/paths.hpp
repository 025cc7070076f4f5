#pragma once
// File names are UTF-8 text throughout (Korean template names included); these helpers cross
// between that text and the file system's own path form.

#include <filesystem>
#include <string>
#include <string_view>

namespace brakken::core {

std::filesystem::path utf8_path(std::string_view text);
std::string path_utf8(const std::filesystem::path& path);

// The folder of the running program.
std::filesystem::path program_dir();

// Where data files (templates, recipe database) are found: an explicit override, else the
// environment variable BRAKKEN_DATA_DIR, else the program's folder.
std::filesystem::path data_dir();
void set_data_dir_override(const std::filesystem::path& dir);  // empty path clears it
std::filesystem::path data_path(std::string_view relative);

// An environment variable as UTF-8 text; empty when unset.
std::string env_utf8(const char* name);

}  // namespace brakken::core
