#include "sim/window/play_options.hpp"

#include <charconv>
#include <cmath>
#include <functional>
#include <map>

#include "core/paths.hpp"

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

std::optional<double> positive_seconds(const std::string& text) {
    const auto v = parse_number<double>(text);
    if (!v || !std::isfinite(*v) || *v <= 0) return std::nullopt;
    return v;
}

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
             const auto f = positive_seconds(v);
             if (!f) return "must be a number above 0";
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
             const auto s = positive_seconds(v);
             if (!s) return "must be a number of seconds above 0";
             o.stage_seconds = *s;
             return std::nullopt;
         }},
        {"--revives",
         [&](const std::string& v) -> std::optional<std::string> {
             const auto n = parse_number<int>(v);
             if (!n || *n < 0) return "must be a whole number of 0 or more";
             o.revives = *n;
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
             o.events = core::utf8_path(v);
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

}  // namespace brakken::sim
