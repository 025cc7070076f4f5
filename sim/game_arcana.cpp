// In-run arcana: an arcana chest offers four cards; a held click shows a card's weapons (held
// ones on a gold disc) and the acquire button takes it. A card makes its weapons hit harder.
#include <algorithm>
#include <array>

#include <fmt/format.h>

#include "sim/game_impl.hpp"
#include "sim/layout.hpp"
#include "sim/names.hpp"

namespace brakken::sim {

namespace {

constexpr std::array<std::string_view, 18> BASE_WEAPONS{
    "채찍", "마법지팡이", "단검", "도끼", "십자가", "성경", "불의지팡이", "마늘", "성수",
    "룬트레이서", "번개반지", "오망성", "마녀의고양이", "마나의노래", "검은드릴", "시곗바늘", "월계수", "잘못된주문의불꽃"};

}  // namespace

namespace detail {

std::vector<std::string_view> arcana_weapons(int card) {
    // Every card favours a fixed handful of weapons, the same in every run.
    std::vector<std::pair<std::uint64_t, std::string_view>> ranked;
    for (std::size_t i = 0; i < BASE_WEAPONS.size(); ++i)
        ranked.emplace_back(hash_mix(static_cast<std::uint64_t>(card) + 1, i, 0xA7CA), BASE_WEAPONS[i]);
    std::sort(ranked.begin(), ranked.end());
    const std::size_t n = 3 + static_cast<std::size_t>(hash_mix(static_cast<std::uint64_t>(card) + 1, 99) % 4);
    std::vector<std::string_view> out;
    for (std::size_t i = 0; i < n; ++i) out.push_back(ranked[i].second);
    return out;
}

}  // namespace detail

void Game::Impl::offer_arcana() {
    detail::Run& r = *run;
    std::vector<int> free;
    for (int c = 0; c < ARCANA_COUNT; ++c) {
        if (std::find(r.arcana.begin(), r.arcana.end(), c) == r.arcana.end()) free.push_back(c);
    }
    for (std::size_t k = 0; k < r.arcana_offer.size(); ++k) {
        const int pick = r.rng.below(static_cast<int>(free.size()));
        r.arcana_offer[k] = free[static_cast<std::size_t>(pick)];
        free.erase(free.begin() + pick);
    }
    r.arcana_selected.reset();
    go_to(Screen::InRunArcana);
}

bool Game::Impl::arcana_click(cv::Point at) {
    detail::Run& r = *run;
    for (std::size_t i = 0; i < ARCANA_CARDS.size(); ++i) {
        const cv::Point c = ARCANA_CARDS[i];
        if (cv::Rect(c.x - 75, c.y - 100, 150, 200).contains(at)) {
            r.arcana_selected = static_cast<int>(i);
            return true;
        }
    }
    if (cv::Rect(ARCANA_ACQUIRE.x - 110, ARCANA_ACQUIRE.y - 25, 220, 50).contains(at)) {
        if (!r.arcana_selected) return false;
        const int card = r.arcana_offer[static_cast<std::size_t>(*r.arcana_selected)];
        r.arcana.push_back(card);
        detail::refresh_stats(r);
        emit("arcana", {{"card", std::to_string(card + 1)}});
        go_to(Screen::Running);
        open_next_popup();
        return true;
    }
    if (cv::Rect(ARCANA_REROLL.x - 80, ARCANA_REROLL.y - 25, 160, 50).contains(at) && r.arcana_rerolls > 0) {
        --r.arcana_rerolls;
        offer_arcana();
        return true;
    }
    return false;
}

}  // namespace brakken::sim
