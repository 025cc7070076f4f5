// The questions the model asks of its rules.
#include <algorithm>
#include <cmath>

#include "sim/rules.hpp"

namespace brakken::sim {

WeaponStats& WeaponStats::operator+=(const WeaponStats& o) {
    damage += o.damage;
    cooldown += o.cooldown;
    amount += o.amount;
    pierce += o.pierce;
    area += o.area;
    speed += o.speed;
    duration += o.duration;
    reach += o.reach;
    width += o.width;
    hit_delay += o.hit_delay;
    chance += o.chance;
    return *this;
}

WeaponStats WeaponRule::at_level(int level) const {
    WeaponStats s = base;
    const int steps = std::clamp(level - 1, 0, static_cast<int>(levels.size()));
    for (int i = 0; i < steps; ++i) s += levels[static_cast<std::size_t>(i)];
    return s;
}

const WaveRule& StageRule::wave_at(double seconds) const {
    const auto minute = static_cast<std::size_t>(std::max(0.0, std::floor(seconds / 60.0)));
    return waves[std::min(minute, waves.size() - 1)];
}

double LevelCurve::experience_needed(int level) const {
    double need = first;
    for (int l = 2; l <= level; ++l) {
        double add = steps.empty() ? 0.0 : steps.back().add;
        for (const Step& s : steps) {
            if (l <= s.up_to_level) {
                add = s.add;
                break;
            }
        }
        need += add;
    }
    const auto extra_it = extra.find(level);
    return need + (extra_it == extra.end() ? 0.0 : extra_it->second);
}

bool LevelCurve::double_growth(int level) const {
    return std::find(double_growth_at.begin(), double_growth_at.end(), level) != double_growth_at.end();
}

const WeaponRule* Rules::weapon(const std::string& name) const {
    const auto it = weapons.find(name);
    return it == weapons.end() ? nullptr : &it->second;
}

const PassiveRule* Rules::passive(const std::string& name) const {
    const auto it = passives.find(name);
    return it == passives.end() ? nullptr : &it->second;
}

const CharacterRule& Rules::character(int index) const {
    return characters[static_cast<std::size_t>(std::clamp(index, 0, static_cast<int>(characters.size()) - 1))];
}

const StageRule& Rules::stage(int index) const {
    return stages[static_cast<std::size_t>(std::clamp(index, 0, static_cast<int>(stages.size()) - 1))];
}

GemKind Rules::gem_for(double xp) const {
    for (const GemRule& g : gems) {
        if (xp < g.below) return g.kind;
    }
    return gems.back().kind;
}

}  // namespace brakken::sim
