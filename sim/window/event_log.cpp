#include "sim/window/event_log.hpp"

#include <stdexcept>

#include "core/paths.hpp"

namespace brakken::sim {

EventLog::EventLog(const std::filesystem::path& file) : file_(file), out_(file, std::ios::binary | std::ios::trunc) {
    if (!out_) throw std::runtime_error("cannot write the events file " + core::path_utf8(file));
}

void EventLog::write(const nlohmann::ordered_json& line) {
    // Korean names stay readable; a broken byte sequence is replaced rather than ending the game.
    out_ << line.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace) << '\n';
    out_.flush();
    if (!out_) throw std::runtime_error("cannot write the events file " + core::path_utf8(file_));
}

}  // namespace brakken::sim
