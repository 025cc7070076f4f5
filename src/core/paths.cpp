#include "core/paths.hpp"

#include <mutex>

namespace brakken::core {

namespace {
std::mutex g_mutex;
std::filesystem::path g_override;
}  // namespace

std::filesystem::path utf8_path(std::string_view text) {
    return std::filesystem::path(std::u8string(reinterpret_cast<const char8_t*>(text.data()), text.size()));
}

std::string path_utf8(const std::filesystem::path& path) {
    const std::u8string s = path.u8string();
    return std::string(reinterpret_cast<const char*>(s.data()), s.size());
}

std::filesystem::path data_dir() {
    {
        std::lock_guard lock(g_mutex);
        if (!g_override.empty()) return g_override;
    }
    const std::string env = env_utf8("BRAKKEN_DATA_DIR");
    if (!env.empty()) return utf8_path(env);
    return program_dir();
}

void set_data_dir_override(const std::filesystem::path& dir) {
    std::lock_guard lock(g_mutex);
    g_override = dir;
}

std::filesystem::path data_path(std::string_view relative) { return data_dir() / utf8_path(relative); }

}  // namespace brakken::core
