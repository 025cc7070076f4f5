#include "sim/window/play_options.hpp"

#include <charconv>
#include <cstdio>
#include <filesystem>
#include <cmath>
#include <functional>
#include <map>
#include <sstream>

#include <fmt/format.h>

#include "core/paths.hpp"
#include "sim/rules.hpp"

namespace brakken::sim {

namespace {

// Whole text or nothing: "12x", "" and "+3" are not numbers here.
template <typename Number>
std::optional<Number> parse_number(const std::string& text) {
    if (text.empty() || text.front() == '+') return std::nullopt;
    Number value{};
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (ec != std::errc() || end != text.data() + text.size()) return std::nullopt;
    return value;
}

// A finite number from `lowest` to `highest`, both included.
std::optional<double> number_within(const std::string& text, double lowest, double highest) {
    const auto v = parse_number<double>(text);
    if (!v || !std::isfinite(*v) || *v < lowest || *v > highest) return std::nullopt;
    return v;
}

// The game catches up at most a third of a second a frame: at 100 times real time that is
// a thousand sub-steps, beyond which a frame would not end.
constexpr double MAX_SPEED = 100.0;
// A stage from one second (a quick test) to a day; the game's own is 30 minutes.
constexpr double MIN_STAGE_SECONDS = 1.0;
constexpr double MAX_STAGE_SECONDS = 86400.0;
constexpr int MAX_REVIVES = 99;

}  // namespace

PlayArgs parse_play_args(const std::vector<std::string>& args) {
    PlayArgs result;
    PlayOptions& o = result.options;
    // Each handler answers the complaint about a bad value, or nothing when the value is taken.
    using Handler = std::function<std::optional<std::string>(const std::string&)>;
    const std::map<std::string, Handler> flags = {
        {"--seed",
         [&](const std::string& v) -> std::optional<std::string> {
             const auto n = parse_number<std::uint64_t>(v);
             if (!n) return "must be a whole number of 0 or more";
             o.seed = *n;
             return std::nullopt;
         }},
        {"--speed",
         [&](const std::string& v) -> std::optional<std::string> {
             const auto f = number_within(v, 0.0, MAX_SPEED);
             if (!f || *f <= 0) return fmt::format("must be a number above 0 and at most {:g}", MAX_SPEED);
             o.speed = *f;
             return std::nullopt;
         }},
        {"--noise",
         [&](const std::string& v) -> std::optional<std::string> {
             const auto level = parse_number<double>(v);
             if (!level || !std::isfinite(*level) || *level < 0) return "must be a number of 0 or more (1 is typical)";
             o.noise = *level;
             return std::nullopt;
         }},
        {"--stage-seconds",
         [&](const std::string& v) -> std::optional<std::string> {
             const auto s = number_within(v, MIN_STAGE_SECONDS, MAX_STAGE_SECONDS);
             if (!s) return fmt::format("must be a number of seconds from {:g} to {:g}", MIN_STAGE_SECONDS, MAX_STAGE_SECONDS);
             o.stage_seconds = *s;
             return std::nullopt;
         }},
        {"--revives",
         [&](const std::string& v) -> std::optional<std::string> {
             const auto n = parse_number<int>(v);
             if (!n || *n < 0 || *n > MAX_REVIVES) return fmt::format("must be a whole number from 0 to {}", MAX_REVIVES);
             o.revives = *n;
             return std::nullopt;
         }},
        {"--levelup-at",
         [&](const std::string& v) -> std::optional<std::string> {
             const auto s = number_within(v, 0.0, MAX_STAGE_SECONDS);
             if (!s) return fmt::format("must be a number of seconds from 0 to {:g}", MAX_STAGE_SECONDS);
             o.levelup_at = *s;
             return std::nullopt;
         }},
        {"--start",
         [&](const std::string& v) -> std::optional<std::string> {
             if (v != "title" && v != "running") return "must be title or running";
             o.start_running = v == "running";
             return std::nullopt;
         }},
        {"--events",
         [&](const std::string& v) -> std::optional<std::string> {
             if (v.empty()) return "must name a file";
             // Refused here, before any window opens, rather than when the game first writes.
             const auto file = core::utf8_path(v);
             const auto folder = file.parent_path().empty() ? std::filesystem::path(".") : file.parent_path();
             std::error_code ec;
             if (!std::filesystem::is_directory(folder, ec)) return "must name a file in a folder that exists";
             if (std::filesystem::is_directory(file, ec)) return "must name a file, not a folder";
             o.events = file;
             return std::nullopt;
         }},
    };
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& flag = args[i];
        const auto handler = flags.find(flag);
        if (handler == flags.end()) {
            result.error = "brakken-sim play: unknown flag '" + flag + "'";
            return result;
        }
        if (i + 1 >= args.size()) {
            result.error = "brakken-sim play: " + flag + " needs a value";
            return result;
        }
        const std::string& value = args[++i];
        if (const auto complaint = handler->second(value)) {
            result.error = "brakken-sim play: " + flag + " " + *complaint + ", not '" + value + "'";
            return result;
        }
    }
    return result;
}

bool rules_readable() {
    try {
        rules();
        return true;
    } catch (const RulesError& e) {
        std::istringstream lines(e.what());
        for (std::string line; std::getline(lines, line);) std::fprintf(stderr, "brakken-sim play: %s\n", line.c_str());
        return false;
    }
}

}  // namespace brakken::sim
