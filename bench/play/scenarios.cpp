#include "play/scenarios.hpp"

#include "sim/game.hpp"
#include "sim/rules.hpp"

namespace brakken::play {

namespace {

// Six weapons evolved or at their maximum and six passives at theirs: the build of a run that has
// taken every upgrade by the stage's second half. The starting Garlic stays unevolved: the passive
// slots filled before its Pummarola was offered. No Crown: its growth would change how many
// level-ups a given experience makes.
std::vector<std::pair<std::string, int>> everything_at_max() {
    return {{"마늘", AT_MAX},     {"신성한지팡이", 1}, {"불경한기도문", 1}, {"단검", AT_MAX}, {"도끼", AT_MAX},
            {"십자가", AT_MAX},   {"팔보호대", AT_MAX}, {"빈책", AT_MAX},   {"주문속박기", AT_MAX},
            {"방어력", AT_MAX},   {"검은심장", AT_MAX}, {"시금치", AT_MAX}};
}

}  // namespace

const std::vector<Scenario>& scenarios() {
    static const std::vector<Scenario> all = {
        {.name = "evolution",
         .why = "10:00 on the Library, level 29: the starting Garlic has taken its seven upgrades and the run "
                "holds its recipe's passive (Pummarola); the other level-ups went to three more weapons and three "
                "passives (28 upgrades in all). The wave table's minute-10 boss, the colossal lionhead, "
                "carries a chest: it lies where the boss fell, a short walk to the right.",
         .start = 600.0,
         .level = 29,
         .items = {{"마늘", AT_MAX}, {"마법지팡이", 6}, {"성경", 4}, {"단검", 3}, {"붉은심장", 3}, {"빈책", 3}, {"방어력", 2}},
         .boss_chest = cv::Point2d(220, 0),
         .play = 60.0},
        {.name = "full-slots",
         .why = "15:00, level 46: the starting Garlic at its maximum still waits for its Pummarola, five more "
                "weapons fill the six slots and four passives are on the way (45 upgrades); a boss's gems bring "
                "three level-ups at once, whose offers can hold no new weapon.",
         .start = 900.0,
         .level = 46,
         .items = {{"마늘", AT_MAX}, {"마법지팡이", AT_MAX}, {"성경", 6}, {"단검", 5}, {"도끼", 4}, {"십자가", 3},
                   {"빈책", AT_MAX}, {"방어력", 3}, {"주문속박기", 2}, {"시금치", 2}},
         .levelups = 3,
         .play = 40.0},
        {.name = "all-max",
         .why = "20:00, level 78: six weapons evolved or at their maximum and six passives at theirs, the 77 "
                "upgrades of a run that has taken every level-up and evolved the Wand and the Bible at two boss "
                "chests after 10:00; two more level-ups can only offer food and gold.",
         .start = 1200.0,
         .level = 78,
         .items = everything_at_max(),
         .levelups = 2,
         .play = 30.0},
        {.name = "reaper",
         .why = "29:58, level 95: the same full build, grown by the level-ups of food and gold since, two "
                "seconds before the stage's end, when the enemies vanish and the Reaper comes and ends the run. "
                "(Started at 29:30 or 29:55, the minute-29 wave of four colossal kinds, 250 alive, reaches this "
                "build within three seconds and kills it within five, before the Reaper is due.)",
         .start = 1798.0,
         .level = 95,
         .items = everything_at_max(),
         .play = 90.0},
    };
    return all;
}

const Scenario* scenario_named(std::string_view name) {
    for (const Scenario& s : scenarios())
        if (s.name == name) return &s;
    return nullptr;
}

std::string scenario_names() {
    std::string names;
    for (const Scenario& s : scenarios()) names += (names.empty() ? "" : ", ") + s.name;
    return names;
}

void arrange(sim::Game& game, const Scenario& s) {
    game.set_run_seconds(s.start);
    for (const auto& [item, level] : s.items) game.give_item(item, level);
    game.set_level(s.level);
    game.set_hp(1.0);  // the passives have raised the maximum
    if (s.boss_chest) game.drop_chest(*s.boss_chest, true);
}

void give_levelups(sim::Game& game, const Scenario& s) {
    double xp = 0.0;
    for (int i = 0; i < s.levelups; ++i) xp += sim::rules().level_curve.experience_needed(s.level + i);
    if (xp > 0) game.add_experience(xp);
}

PlayConfig scenario_config(const Scenario& scenario, std::uint64_t seed) {
    return {.seed = seed,
            .player = Player::Brakken,
            .stage_seconds = 1800.0,
            .stop_at_run_time = scenario.start + scenario.play,
            .arrange_run = [&scenario, step = 0](sim::Game& game) mutable {
                // First the state, then, once Brakken has had time to read it, the level-ups.
                if (step == 0) {
                    arrange(game, scenario);
                    step = 1;
                } else if (step == 1 && game.status().seconds >= scenario.start + scenario.levelups_after) {
                    give_levelups(game, scenario);
                    step = 2;
                }
            }};
}

}  // namespace brakken::play
