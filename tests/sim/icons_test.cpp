// Every item's icon is told apart from every other by colour template matching, in the level-up
// box and in the pause screen's inventory list.
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <string>
#include <vector>

#include <opencv2/imgproc.hpp>

#include "pixels.hpp"
#include "sim/items.hpp"
#include "sim/pause_layout.hpp"
#include "shared_pack.hpp"
#include "sim/sim.hpp"
#include "sim/template_pack.hpp"

namespace brakken::sim {
namespace {

std::vector<std::string> all_items() {
    std::vector<std::string> names;
    for (const ItemInfo& info : item_catalogue()) names.emplace_back(info.name);
    return names;
}

struct Ranking {
    std::string best;
    double best_score = -2.0;
    std::string runner_up;
    double second_score = -2.0;
};

Ranking rank(const std::map<std::string, cv::Mat>& templates, const std::function<double(const cv::Mat&)>& score_of) {
    Ranking r;
    for (const auto& [name, t] : templates) {
        const double sc = score_of(t);
        if (sc > r.best_score) {
            r.runner_up = r.best;
            r.second_score = r.best_score;
            r.best = name;
            r.best_score = sc;
        } else if (sc > r.second_score) {
            r.runner_up = name;
            r.second_score = sc;
        }
    }
    return r;
}

std::string base_name(const std::string& name) { return name.substr(0, name.find('#')); }

TEST(ItemIcons, EveryItemHasAnIconTemplate) {
    for (const std::string& name : all_items()) {
        EXPECT_EQ(pack().at("icons").count(name), 1u) << name;
        const bool consumable = item_info(name).cls == ItemClass::Consumable;
        EXPECT_EQ(pack().at("inv_icons").count(name), consumable ? 0u : 1u) << name;
    }
    EXPECT_EQ(pack().at("icons").size(), item_catalogue().size());
}

TEST(ItemIcons, LevelUpBoxesNameTheirItemByAClearMargin) {
    // Each item offered in a box of its own pop-up (another battle and box than the templates').
    const auto& icons = pack().at("icons");
    int box = 0;
    for (const std::string& name : all_items()) {
        State s = sample_state(Screen::LevelUp, 11);
        const OptionKind kind = item_info(name).cls == ItemClass::Consumable ? OptionKind::Always : OptionKind::Normal;
        s.levelup.options.assign(static_cast<size_t>(box + 1), {.item = "단검"});
        s.levelup.options[static_cast<size_t>(box)] = {.item = name, .kind = kind, .is_new = box % 2 == 0, .level = 3};
        s.noise.enabled = true;
        const cv::Mat frame = render(s);
        const auto range = BOX_Y_RANGES[static_cast<size_t>(box)];
        const cv::Rect area(BOX_X0, range[0], BOX_X1 - BOX_X0, range[1] - range[0]);
        const Ranking r = rank(icons, [&](const cv::Mat& t) { return test::best_match(frame, area, t); });
        EXPECT_EQ(r.best, name);
        EXPECT_GE(r.best_score, 0.9) << name;
        EXPECT_LT(r.second_score, 0.7) << name << ": " << r.runner_up << " scores " << r.second_score;
        box = (box + 1) % 4;
    }
}

TEST(ItemIcons, InventoryIconsNameTheirItemByAClearMargin) {
    // The agent's set: level-up icons, then inventory icons replacing those of the same name.
    std::map<std::string, cv::Mat> templates = pack().at("icons");
    for (const auto& [name, t] : pack().at("inv_icons")) templates[name] = t;
    std::vector<std::string> names;
    for (const std::string& name : all_items()) {
        if (item_info(name).cls != ItemClass::Consumable) names.push_back(name);
    }
    for (std::uint64_t seed : {4, 8}) {
        for (size_t first = 0; first < names.size(); first += 12) {
            State s = sample_state(Screen::Pause, seed);
            s.noise.enabled = true;
            s.weapons.clear();
            s.passives.clear();
            for (size_t k = first; k < names.size() && k < first + 12; ++k) s.weapons.push_back({names[k], 1 + static_cast<int>(k % 5)});
            const cv::Mat frame = render(s);
            for (const InventorySlot& slot : inventory_layout(s)) {
                const cv::Rect window(slot.icon.x - 4, slot.icon.y - 4, 42, 42);
                const cv::Mat view = frame(window);
                const Ranking r = rank(templates, [&](const cv::Mat& t) {
                    cv::Mat candidate = t;
                    if (t.rows > 42) {
                        cv::resize(t(cv::Rect(7, 7, t.cols - 14, t.rows - 14)), candidate, cv::Size(34, 34), 0, 0, cv::INTER_AREA);
                    }
                    return test::best_match(view, cv::Rect(0, 0, 42, 42), candidate);
                });
                EXPECT_EQ(base_name(r.best), slot.name) << "seed " << seed;
                EXPECT_GE(r.best_score, 0.8) << slot.name << " seed " << seed;
                if (base_name(r.runner_up) != slot.name) {
                    EXPECT_LT(r.second_score, 0.55) << slot.name << ": " << r.runner_up << " scores " << r.second_score;
                }
            }
        }
    }
}

}  // namespace
}  // namespace brakken::sim
