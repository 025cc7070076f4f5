/*
 * Gives reference answers for option boxes and held items by trying the templates in turn and
 * keeping the best correlation. Options are searched over a whole box with templates at their own
 * size; held items over a small window, with templates first brought to icon size. A name needs
 * the threshold, but the best score is reported either way.
 */
#pragma once
// The plain way of matching, kept as the yardstick for the fast one: one cv::matchTemplate per
// box or icon and template, every template prepared afresh, nothing kept between calls.

#include <optional>
#include <string>
#include <vector>

#include <opencv2/imgproc.hpp>

#include "items/identify.hpp"
#include "items/inventory.hpp"

namespace brakken::plain_way {

// Returns the highest normalised correlation and the top-left corner of that placement within
// picture. templ must fit into picture both ways, so callers skip or shrink it first.
inline std::pair<double, cv::Point> best_of(const cv::Mat& picture, const cv::Mat& templ) {
    cv::Mat result;
    cv::matchTemplate(picture, templ, result, cv::TM_CCOEFF_NORMED);
    double score = 0;
    cv::Point loc;
    cv::minMaxLoc(result, nullptr, &score, nullptr, &loc);
    return {score, loc};
}

inline items::OptionRecord identify_option(const BgrFrame& frame, int box_index, const items::TemplateMap& templates,
                                              double threshold = items::MATCH_THRESHOLD) {
    const cv::Mat box = items::_box_region(frame.mat, box_index);
    items::OptionRecord record;
    std::optional<std::string> best_name;
    std::optional<cv::Point> best_loc;
    for (const auto& t : templates) {
        if (t.image.rows > box.rows || t.image.cols > box.cols) continue;
        const auto [score, loc] = best_of(box, t.image);
        if (score > record.score) {
            record.score = score;
            best_name = t.name;
            best_loc = loc;
        }
    }
    if (record.score >= threshold) record.name = best_name;
    // These corners must agree with what _box_region cuts: a match at (10, 6) in box 2 is reported
    // as (551, 492).
    const int top = std::array{223, 355, 486, 616}[static_cast<std::size_t>(box_index)];
    if (best_loc) record.pos = std::array<int, 2>{541 + best_loc->x, top + best_loc->y};
    return record;
}

inline std::vector<items::OptionRecord> identify_all(const BgrFrame& frame, int box_count,
                                                        const items::TemplateMap& templates) {
    std::vector<items::OptionRecord> out;
    // The qualifier turns off argument-dependent lookup, so a function of the same name in items
    // cannot compete.
    for (int b = 0; b < box_count; ++b) out.push_back(plain_way::identify_option(frame, b, templates));
    return out;
}

inline cv::Mat inventory_candidate(const cv::Mat& templ, cv::Size window) {
    cv::Mat candidate = templ;
    // Above 42 rows the template counts as a framed icon: 62 x 62 loses 7 pixels a side, and the
    // remaining 48 x 48 shrinks to 34 x 34.
    if (templ.rows > 42) {
        cv::resize(templ(cv::Rect(7, 7, templ.cols - 14, templ.rows - 14)), candidate, {34, 34}, 0, 0, cv::INTER_AREA);
    } else if (templ.size() != cv::Size(34, 34)) {
        cv::resize(templ, candidate, {34, 34}, 0, 0, cv::INTER_AREA);
    }
    // A window clipped at the inventory's edge can be smaller than the icon; squeezed to the
    // window, the icon has exactly one placement.
    if (candidate.rows > window.height || candidate.cols > window.width) {
        cv::Mat squeezed;
        cv::resize(candidate, squeezed, window, 0, 0, cv::INTER_AREA);
        return squeezed;
    }
    return candidate;
}

inline std::vector<items::InventoryItem> parse_inventory(const BgrFrame& frame, const items::TemplateMap& templates,
                                                             double threshold = items::INVENTORY_MATCH_THRESHOLD) {
    std::vector<items::InventoryItem> held = items::parse_inventory(frame);  // levels and places
    const cv::Rect box(95, 45, 255, 655);
    const cv::Mat inv = frame.mat(box);
    for (auto& item : held) {
        const auto& b = *item.icon_box;
        // Inventory coordinates with 4 pixels of slack a side: {101, 60, 135, 94} becomes (2, 11)
        // to (44, 53), a 42 x 42 window in which a 34 x 34 icon has 9 x 9 placements.
        const cv::Rect window = cv::Rect(cv::Point(b[0] - 95 - 4, b[1] - 45 - 4), cv::Point(b[2] - 95 + 4, b[3] - 45 + 4)) &
                                cv::Rect(0, 0, inv.cols, inv.rows);
        if (window.empty()) continue;
        double best = -1.0;
        std::optional<std::string> name;
        for (const auto& t : templates) {
            const double score = best_of(inv(window), inventory_candidate(t.image, window.size())).first;
            if (score > best) {
                best = score;
                name = items::normalize_name(t.name);
            }
        }
        item.score = best;
        if (best >= threshold) item.name = name;
    }
    return held;
}

}  // namespace brakken::plain_way
