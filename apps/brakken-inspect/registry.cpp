#include <charconv>
#include <map>

#include "inspect.hpp"

namespace brakken::inspect {

namespace {

std::vector<Command>& command_list() {
    static std::vector<Command> list;
    return list;
}

std::map<std::string, KeyBuilder, std::less<>>& key_builders() {
    static std::map<std::string, KeyBuilder, std::less<>> builders;
    return builders;
}

}  // namespace

bool register_command(Command command) {
    command_list().push_back(std::move(command));
    return true;
}

const std::vector<Command>& commands() { return command_list(); }

bool register_frame_key(std::string_view key, KeyBuilder builder) {
    key_builders()[std::string(key)] = std::move(builder);
    return true;
}

Json frame_report(const FrameInput& input) {
    Json report = Json::object();
    for (std::string_view key : FRAME_KEY_ORDER) {
        const auto it = key_builders().find(key);
        if (it != key_builders().end()) report[std::string(key)] = it->second(input);
    }
    return report;
}

double shortest_decimal(float value) {
    char text[32];
    const auto [end, ec] = std::to_chars(text, text + sizeof text, value);
    if (ec != std::errc()) return static_cast<double>(value);
    double out = 0.0;
    std::from_chars(text, end, out);
    return out;
}

}  // namespace brakken::inspect
