#include "play/play_record_file.hpp"

#include <fstream>
#include <stdexcept>

#include <nlohmann/json.hpp>

#include "core/paths.hpp"

namespace brakken::play {

namespace {

using nlohmann::json;

json to_json(const PlayRecord& r) {
    json samples = json::array();
    for (const Sample& s : r.samples) samples.push_back({s.run_time, s.hp, s.level, s.kills});
    return {{"seed", r.seed},
            {"player", player_name(r.player)},
            {"run_started", r.run_started},
            {"survival", r.survival},
            {"level", r.level},
            {"kills", r.kills},
            {"chests", r.chests},
            {"boss_chests", r.boss_chests},
            {"evolutions", r.evolutions},
            {"first_evolution", r.first_evolution ? json(*r.first_evolution) : json()},
            {"deaths", r.deaths},
            {"revives", r.revives},
            {"revives_given", r.revives_given ? json(*r.revives_given) : json()},
            {"met_reaper", r.met_reaper},
            {"cleared", r.cleared},
            {"ended", r.ended},
            {"game_time", r.game_time},
            {"samples", std::move(samples)}};
}

PlayRecord from_json(const json& j) {
    PlayRecord r;
    r.seed = j.at("seed").get<std::uint64_t>();
    const auto player = player_named(j.at("player").get<std::string>());
    if (!player) throw std::runtime_error("unknown player " + j.at("player").get<std::string>());
    r.player = *player;
    r.run_started = j.at("run_started").get<bool>();
    r.survival = j.at("survival").get<double>();
    r.level = j.at("level").get<int>();
    r.kills = j.at("kills").get<int>();
    r.chests = j.at("chests").get<int>();
    r.boss_chests = j.at("boss_chests").get<int>();
    r.evolutions = j.at("evolutions").get<int>();
    if (!j.at("first_evolution").is_null()) r.first_evolution = j.at("first_evolution").get<double>();
    r.deaths = j.at("deaths").get<int>();
    r.revives = j.at("revives").get<int>();
    if (!j.at("revives_given").is_null()) r.revives_given = j.at("revives_given").get<int>();
    r.met_reaper = j.at("met_reaper").get<bool>();
    r.cleared = j.at("cleared").get<bool>();
    r.ended = j.at("ended").get<bool>();
    r.game_time = j.at("game_time").get<double>();
    for (const json& s : j.at("samples"))
        r.samples.push_back({s.at(0).get<double>(), s.at(1).get<double>(), s.at(2).get<int>(), s.at(3).get<int>()});
    return r;
}

}  // namespace

void write_record(const std::filesystem::path& file, const PlayRecord& record) {
    // Written aside and renamed, so that a reader never finds half a record.
    const std::filesystem::path part = file.string() + ".part";
    {
        std::ofstream out(part, std::ios::binary);
        out << to_json(record).dump() << "\n";
        if (!out) throw std::runtime_error("cannot write " + core::path_utf8(part));
    }
    std::filesystem::rename(part, file);
}

PlayRecord read_record(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in) throw std::runtime_error("no record " + core::path_utf8(file));
    try {
        return from_json(json::parse(in));
    } catch (const std::exception& e) {
        throw std::runtime_error("not a play record: " + core::path_utf8(file) + " (" + e.what() + ")");
    }
}

}  // namespace brakken::play
