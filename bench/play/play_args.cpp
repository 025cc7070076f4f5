#include "play/play_args.hpp"

#include <algorithm>
#include <charconv>

#include <fmt/format.h>

#include "play/scenarios.hpp"

namespace brakken::play {

namespace {

// A number above 0 (and below ten million), the whole text of `s`.
bool positive_number(const std::string& s, double& out) {
    try {
        std::size_t used = 0;
        const double v = std::stod(s, &used);
        if (used != s.size() || !(v > 0) || v > 1e7) return false;
        out = v;
        return true;
    } catch (const std::exception&) {
        return false;
    }
}

// A whole number written in plain digits, the whole text of `s`, from `lowest` to `highest`:
// no sign, blank, exponent or base prefix ("0x2", " 2" and "1e7" are not seed counts).
bool whole_number(const std::string& s, std::uint64_t lowest, std::uint64_t highest, std::uint64_t& out) {
    if (s.empty() || s.find_first_not_of("0123456789") != std::string::npos) return false;
    std::uint64_t v = 0;
    const auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
    if (ec != std::errc() || end != s.data() + s.size() || v < lowest || v > highest) return false;
    out = v;
    return true;
}

// Revives, sessions at once and threads: more than this is a typing slip, not a wish.
constexpr std::uint64_t MAX_COUNT = 10'000'000;

std::string player_list() {
    std::string names;
    for (Player p : all_players()) names += (names.empty() ? "" : ", ") + std::string(player_name(p));
    return names;
}

// "Brakken,random" in the table's own order; the first name that is not a player is the error.
std::optional<std::string> read_players(const std::string& list, std::vector<Player>& players) {
    std::vector<Player> named;
    std::size_t from = 0;
    while (true) {
        const std::size_t comma = list.find(',', from);
        const std::string name = list.substr(from, comma == std::string::npos ? std::string::npos : comma - from);
        const auto p = player_named(name);
        if (!p) return fmt::format("--players takes a list of {}, not '{}'", player_list(), name);
        named.push_back(*p);
        if (comma == std::string::npos) break;
        from = comma + 1;
    }
    players.clear();
    for (Player p : all_players())
        if (std::find(named.begin(), named.end(), p) != named.end()) players.push_back(p);
    return std::nullopt;
}

bool takes(const std::string& command, const std::string& flag) {
    static const std::vector<std::pair<std::string, std::vector<std::string>>> flags{
        {"table",
         {"--seeds", "--first-seed", "--stage-seconds", "--minutes", "--revives", "--players", "--jobs"}},
        {"demo", {"--seed", "--stage-seconds", "--minutes"}},
        {"session", {"--seed", "--player", "--stage-seconds", "--minutes", "--revives", "--threads"}},
        {"scenario", {"--seed"}},
    };
    for (const auto& [name, known] : flags)
        if (name == command) return std::find(known.begin(), known.end(), flag) != known.end();
    return false;
}

}  // namespace

PlayArgs parse_play_args(const std::vector<std::string>& given) {
    PlayArgs args;
    if (given.empty()) {
        args.error = "missing command: table OUT, demo OUT, session OUT or scenario NAME OUT";
        return args;
    }
    if (given[0] != "table" && given[0] != "demo" && given[0] != "session" && given[0] != "scenario") {
        args.error = fmt::format("unknown command '{}': table OUT, demo OUT, session OUT or scenario NAME OUT", given[0]);
        return args;
    }
    // A scenario's name comes before its folder; the rest reads as the other commands'.
    std::vector<std::string> a = given;
    if (a[0] == "scenario") {
        if (a.size() < 2 || !scenario_named(a[1])) {
            args.error = fmt::format("scenario needs one of {} before its folder{}", scenario_names(),
                                     a.size() < 2 ? std::string() : fmt::format(", not '{}'", a[1]));
            return args;
        }
        args.scenario = a[1];
        a.erase(a.begin() + 1);
    }
    args.command = a[0];
    if (a.size() < 2 || a[1].empty() || a[1].starts_with("-")) {
        args.error = fmt::format("{} needs an output folder (OUT) before its flags", args.command);
        return args;
    }
    args.out = a[1];
    std::optional<std::string> length_flag;
    for (std::size_t i = 2; i < a.size(); i += 2) {
        const std::string& flag = a[i];
        if (!takes(args.command, flag)) {
            args.error = fmt::format("unknown flag for {}: {}", args.command, flag);
            return args;
        }
        if (i + 1 >= a.size()) {
            args.error = fmt::format("{} needs a value", flag);
            return args;
        }
        const std::string& value = a[i + 1];
        if (flag == "--players") {
            if (auto e = read_players(value, args.players)) {
                args.error = std::move(*e);
                return args;
            }
            continue;
        }
        if (flag == "--player") {
            const auto p = player_named(value);
            if (!p) {
                args.error = fmt::format("--player takes one of {}, not '{}'", player_list(), value);
                return args;
            }
            args.player = *p;
            continue;
        }
        if (flag == "--revives" || flag == "--jobs" || flag == "--threads") {
            std::uint64_t n = 0;
            if (!whole_number(value, 0, MAX_COUNT, n)) {
                args.error = fmt::format("{} needs a whole number from 0 to {}, not '{}'", flag, MAX_COUNT, value);
                return args;
            }
            const int count = static_cast<int>(n);
            if (flag == "--revives")
                args.revives = count;
            else if (flag == "--jobs")
                args.jobs = count;
            else
                args.threads = count;
            continue;
        }
        if (flag == "--stage-seconds" || flag == "--minutes") {
            double v = 0.0;
            const bool number = positive_number(value, v);
            if (length_flag && *length_flag != flag) {
                args.error = fmt::format("{} and {} both give the stage's length: give one", *length_flag, flag);
                return args;
            }
            length_flag = flag;
            if (!number) {
                args.error = fmt::format("{} needs a number above 0, not '{}'", flag, value);
                return args;
            }
            args.stage_seconds = flag == "--minutes" ? v * 60.0 : v;
            continue;
        }
        std::uint64_t n = 0;
        if (flag == "--seeds") {
            if (!whole_number(value, 1, MAX_SEEDS, n)) {
                args.error = fmt::format("--seeds needs a whole number from 1 to {}, not '{}'", MAX_SEEDS, value);
                return args;
            }
            args.seeds = static_cast<int>(n);
            continue;
        }
        // The simulator takes any seed, 0 included.
        if (!whole_number(value, 0, MAX_FIRST_SEED, n)) {
            args.error = fmt::format("{} needs a whole number from 0 to {}, not '{}'", flag, MAX_FIRST_SEED, value);
            return args;
        }
        args.first_seed = n;
    }
    if (args.stage_seconds == 0.0) args.stage_seconds = args.command == "demo" ? 300.0 : 1800.0;
    return args;
}

}  // namespace brakken::play
