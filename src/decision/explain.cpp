#include <algorithm>
#include <cctype>

#include <fmt/format.h>

#include "core/log_format.hpp"
#include "decision/decide.hpp"

namespace brakken::decision {

namespace {

std::string levels_line(const LevelMap& items) {
    std::vector<std::string> parts;
    for (const auto& [name, level] : items) parts.push_back(fmt::format("{}({})", name, level));
    return fmt::format("{}", fmt::join(parts, ", "));
}

std::string target_line(const Decision& d) {
    if (d.target) {
        const Candidate& t = *d.target;
        const std::string missing =
            t.missing_accessories.empty() ? "없음" : fmt::format("{}", fmt::join(t.missing_accessories, ", "));
        return fmt::format("목표: {}  (무기 {} {}/{}, 부족한 보조: {}, 남은단계 {})", t.result, t.weapon, t.weapon_level,
                           t.weapon_max, missing, t.steps_left);
    }
    std::vector<std::string> unreachable;
    for (const Candidate& c : d.candidates)
        if (c.unreachable) unreachable.push_back(c.result);
    if (unreachable.empty()) return "목표: 없음";
    return fmt::format("목표: 없음 (도달불가 제외: {})", fmt::join(unreachable, ", "));
}

std::string action_capitals(const std::string& action) {
    std::string out = action;
    std::transform(out.begin(), out.end(), out.begin(), [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
    return out;
}

}  // namespace

std::string explain(const Decision& result) {
    std::vector<std::string> lines;
    lines.push_back("보유 무기: " + levels_line(result.state.weapons));
    lines.push_back("보유 패시브: " + levels_line(result.state.passives));
    lines.push_back(target_line(result));
    std::vector<ScoredOption> ranked = result.scored;
    std::stable_sort(ranked.begin(), ranked.end(),
                     [](const ScoredOption& a, const ScoredOption& b) { return a.score > b.score; });
    for (const ScoredOption& s : ranked)
        lines.push_back(fmt::format("   [{}] {} {:7.1f}  {}", s.index, core::ljust(core::or_none(s.name), 16), s.score,
                                    s.reason));
    std::string last = "=> " + action_capitals(result.action);
    if (result.index) last += fmt::format(" #{}", *result.index);
    lines.push_back(last + " : " + result.reason);
    return fmt::format("{}", fmt::join(lines, "\n"));
}

}  // namespace brakken::decision
