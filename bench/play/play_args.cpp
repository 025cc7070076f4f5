#include "play/play_args.hpp"

#include <algorithm>

#include <fmt/format.h>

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

// A whole number from 0 to ten million, digits only, the whole text of `s`.
bool whole_number(const std::string& s, int& out) {
    if (s.empty() || s.size() > 8 || !std::all_of(s.begin(), s.end(), [](char c) { return c >= '0' && c <= '9'; }))
        return false;
    const int v = std::stoi(s);
    if (v > 10'000'000) return false;
    out = v;
    return true;
}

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
    };
    for (const auto& [name, known] : flags)
        if (name == command) return std::find(known.begin(), known.end(), flag) != known.end();
    return false;
}

}  // namespace

PlayArgs parse_play_args(const std::vector<std::string>& a) {
    PlayArgs args;
    if (a.empty()) {
        args.error = "missing command: table OUT, demo OUT or session OUT";
        return args;
    }
    if (a[0] != "table" && a[0] != "demo" && a[0] != "session") {
        args.error = fmt::format("unknown command '{}': table OUT, demo OUT or session OUT", a[0]);
        return args;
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
            int n = 0;
            if (!whole_number(value, n)) {
                args.error = fmt::format("{} needs a whole number of 0 or more, not '{}'", flag, value);
                return args;
            }
            if (flag == "--revives")
                args.revives = n;
            else if (flag == "--jobs")
                args.jobs = n;
            else
                args.threads = n;
            continue;
        }
        double v = 0.0;
        const bool number = positive_number(value, v);
        if (flag == "--stage-seconds" || flag == "--minutes") {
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
        if (!number || v != static_cast<double>(static_cast<long long>(v))) {
            args.error = fmt::format("{} needs a whole number above 0, not '{}'", flag, value);
            return args;
        }
        if (flag == "--seeds")
            args.seeds = static_cast<int>(v);
        else
            args.first_seed = static_cast<std::uint64_t>(v);
    }
    if (args.stage_seconds == 0.0) args.stage_seconds = args.command == "demo" ? 300.0 : 1800.0;
    return args;
}

}  // namespace brakken::play
