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

std::optional<Player> player_named(const std::string& name) {
    for (Player p : {Player::Brakken, Player::Random, Player::Still})
        if (name == player_name(p)) return p;
    return std::nullopt;
}

// "Brakken,random" in the table's own order; the first name that is not a player is the error.
std::optional<std::string> read_players(const std::string& list, std::vector<Player>& players) {
    std::vector<Player> named;
    std::size_t from = 0;
    while (true) {
        const std::size_t comma = list.find(',', from);
        const std::string name = list.substr(from, comma == std::string::npos ? std::string::npos : comma - from);
        const auto p = player_named(name);
        if (!p) return fmt::format("--players takes a list of Brakken, random and still, not '{}'", name);
        named.push_back(*p);
        if (comma == std::string::npos) break;
        from = comma + 1;
    }
    players.clear();
    for (Player p : {Player::Brakken, Player::Random, Player::Still})
        if (std::find(named.begin(), named.end(), p) != named.end()) players.push_back(p);
    return std::nullopt;
}

}  // namespace

PlayArgs parse_play_args(const std::vector<std::string>& a) {
    PlayArgs args;
    if (a.empty()) {
        args.error = "missing command: table OUT or demo OUT";
        return args;
    }
    if (a[0] != "table" && a[0] != "demo") {
        args.error = fmt::format("unknown command '{}': table OUT or demo OUT", a[0]);
        return args;
    }
    args.command = a[0];
    if (a.size() < 2 || a[1].empty() || a[1].starts_with("-")) {
        args.error = fmt::format("{} needs an output folder (OUT) before its flags", args.command);
        return args;
    }
    args.out = a[1];
    const bool table = args.command == "table";
    for (std::size_t i = 2; i < a.size(); i += 2) {
        const std::string& flag = a[i];
        const bool known = flag == "--stage-seconds" ||
                           (table && (flag == "--seeds" || flag == "--first-seed" || flag == "--players")) ||
                           (!table && flag == "--seed");
        if (!known) {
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
        double v = 0.0;
        const bool number = positive_number(value, v);
        if (flag == "--stage-seconds") {
            if (!number) {
                args.error = fmt::format("--stage-seconds needs a number of seconds above 0, not '{}'", value);
                return args;
            }
            args.stage_seconds = v;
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
    return args;
}

}  // namespace brakken::play
