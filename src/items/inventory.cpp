#include "items/inventory.hpp"

#include <algorithm>
#include <map>
#include <memory>

#include <opencv2/imgproc.hpp>

#include "recognition/regions.hpp"

namespace brakken::items {

namespace {

using core::CorrPicture;
using core::CorrTemplate;

int floor_div(int a, int b) { return a / b - ((a % b != 0) && ((a < 0) != (b < 0))); }

// The template as the pause screen shows it: 34 x 34, the pop-up's gold frame cut away from
// level-up icons. Empty when nothing is left after the cut.
cv::Mat inventory_icon(const cv::Mat& templ) {
    const cv::Size icon(ICON_SIZE, ICON_SIZE);
    cv::Mat source = templ;
    if (templ.rows > ICON_SIZE + 2 * MATCH_PAD) {
        constexpr int frame = 7;
        if (templ.rows <= 2 * frame || templ.cols <= 2 * frame) return {};
        source = templ(cv::Rect(frame, frame, templ.cols - 2 * frame, templ.rows - 2 * frame));
    } else if (templ.size() == icon) {
        return templ;
    }
    cv::Mat out;
    cv::resize(source, out, icon, 0, 0, cv::INTER_AREA);
    return out;
}

// The score of one template in one window; absent when the template cannot be used.
std::optional<double> icon_score(const CorrPicture& window, const NamedTemplate& templ) {
    if (templ.image.type() != CV_8UC3 || templ.image.empty()) return std::nullopt;
    const auto prepared = templ.cache->derived(templ.image, inventory_icon);
    if (!prepared) return std::nullopt;
    if (window.fits(prepared->size())) return window.best(*prepared).score;
    // A window clipped at the list's edge: the icon is squeezed to the window.
    cv::Mat squeezed;
    cv::resize(inventory_icon(templ.image), squeezed, window.size(), 0, 0, cv::INTER_AREA);
    return window.best_once(CorrTemplate(squeezed)).score;
}

// The first template with the highest score; the best starts at -1.0.
std::pair<std::optional<std::string>, double> best_of(const std::vector<std::optional<double>>& scores,
                                                      const TemplateMap& templates) {
    double best = -1.0;
    std::optional<std::size_t> index;
    for (std::size_t i = 0; i < scores.size(); ++i)
        if (scores[i] && *scores[i] > best) {
            best = *scores[i];
            index = i;
        }
    if (!index) return {std::nullopt, best};
    return {normalize_name(templates[*index].name), best};
}

std::vector<InventoryItem> parse(const BgrFrame& frame, const TemplateMap* templates, double threshold) {
    constexpr recognition::Rect box = recognition::PAUSE_INVENTORY_BOX;
    // Only an 8-bit colour frame can show the pause screen's list; the empty grab of a minimised
    // window or a grey picture shows no inventory.
    if (frame.mat.type() != CV_8UC3 || frame.mat.empty()) return {};
    const cv::Mat inv = frame.mat(cv::Range(std::min(box.y0, frame.mat.rows), std::min(box.y1, frame.mat.rows)),
                                  cv::Range(std::min(box.x0, frame.mat.cols), std::min(box.x1, frame.mat.cols)));
    const cv::Rect inside(0, 0, inv.cols, inv.rows);

    std::vector<InventoryItem> items;
    std::vector<cv::Rect> windows;
    const auto shelves = group_shelves(find_pips(inv));
    for (std::size_t shelf = 0; shelf < shelves.size(); ++shelf) {
        std::map<int, int> levels;  // column -> lit pips
        int top_pip = inv.rows;
        for (const cv::Point& p : shelves[shelf]) {
            ++levels[floor_div(p.x - COLUMN_ORIGIN, COLUMN_PITCH)];
            top_pip = std::min(top_pip, p.y);
        }
        const int bottom = top_pip - 3, top = bottom - ICON_SIZE;
        for (const auto& [col, level] : levels) {
            const int left = COLUMN_ORIGIN + COLUMN_PITCH * col - 2, right = left + ICON_SIZE;
            InventoryItem item;
            item.score = 0.0;
            item.level = level;
            item.shelf = static_cast<int>(shelf);
            item.col = col;
            item.icon_box = std::array<int, 4>{box.x0 + left, box.y0 + top, box.x0 + right, box.y0 + bottom};
            items.push_back(item);
            windows.push_back(cv::Rect(cv::Point(left - MATCH_PAD, top - MATCH_PAD),
                                       cv::Point(right + MATCH_PAD, bottom + MATCH_PAD)) & inside);
        }
    }
    if (!templates || templates->empty() || items.empty()) return items;

    std::vector<std::unique_ptr<CorrPicture>> searches(items.size());
    for (std::size_t i = 0; i < items.size(); ++i)
        if (!windows[i].empty()) searches[i] = std::make_unique<CorrPicture>(inv(windows[i]));
    const std::size_t n = templates->size();
    std::vector<std::vector<std::optional<double>>> scores(items.size(), std::vector<std::optional<double>>(n));
    cv::parallel_for_(cv::Range(0, static_cast<int>(items.size() * n)), [&](const cv::Range& r) {
        for (int k = r.start; k < r.end; ++k) {
            const auto i = static_cast<std::size_t>(k) / n, t = static_cast<std::size_t>(k) % n;
            if (searches[i]) scores[i][t] = icon_score(*searches[i], (*templates)[t]);
        }
    });
    for (std::size_t i = 0; i < items.size(); ++i) {
        if (!searches[i]) continue;  // an empty window: no name, score 0.0
        const auto [name, score] = best_of(scores[i], *templates);
        items[i].score = score;
        if (score >= threshold) items[i].name = name;
    }
    return items;
}

}  // namespace

std::pair<std::optional<std::string>, double> match_inventory_icon(const cv::Mat& icon_bgr,
                                                                   const TemplateMap& templates) {
    // A window that is not 8-bit colour is matched by no template, as an empty one.
    if (icon_bgr.empty() || icon_bgr.type() != CV_8UC3) return {std::nullopt, 0.0};
    const CorrPicture window(icon_bgr);
    std::vector<std::optional<double>> scores;
    for (const auto& t : templates) scores.push_back(icon_score(window, t));
    return best_of(scores, templates);
}

std::string normalize_name(const std::string& name) { return name.substr(0, name.find('#')); }

std::optional<std::string> normalize_name(const std::optional<std::string>& name) {
    if (!name) return std::nullopt;
    return normalize_name(*name);
}

std::vector<InventoryItem> parse_inventory(const BgrFrame& frame) { return parse(frame, nullptr, INVENTORY_MATCH_THRESHOLD); }

std::vector<InventoryItem> parse_inventory(const BgrFrame& frame, const TemplateMap& templates,
                                           double match_threshold) {
    return parse(frame, &templates, match_threshold);
}

}  // namespace brakken::items
