// Template search in the live frame's search box, and the three finders built on it.

#include <algorithm>
#include <mutex>

#include <opencv2/imgproc.hpp>

#include "core/paths.hpp"
#include "mapsearch/gamemap.hpp"
#include "mapsearch/shared_match.hpp"

namespace brakken::gamemap {

namespace {

std::mutex cache_mutex;
TemplateSet cache;
core::ColourAxis cache_axis;

// The three finders of one tick search the same box: its transforms are made once and
// shared, and the buffers are kept between ticks.
struct SearchScratch {
    SharedMatch matcher;
    std::vector<SharedMatch::Scored> open;
};

SearchScratch& scratch() {
    thread_local SearchScratch s;
    return s;
}

template <std::size_t N>
std::vector<ScreenHit> find_kind(const BgrFrame& frame, const std::array<std::string_view, N>& names,
                                 const char* fixed_kind, double threshold, int exclude_radius, int max_hits) {
    const TemplateSet& templates = load_templates();
    std::vector<ScreenHit> hits;
    for (const auto name : names) {
        const auto it = templates.find(std::string(name));
        if (it == templates.end()) continue;
        const std::string kind = fixed_kind ? fixed_kind : std::string(name);
        auto found = _match_one(frame, it->second, kind, threshold, exclude_radius, max_hits);
        hits.insert(hits.end(), found.begin(), found.end());
    }
    return _merge_hits(std::move(hits));
}

}  // namespace

std::vector<ScreenHit> _merge_hits(std::vector<ScreenHit> hits) {
    std::stable_sort(hits.begin(), hits.end(), [](const ScreenHit& a, const ScreenHit& b) { return a.score > b.score; });
    std::vector<ScreenHit> kept;
    for (auto& h : hits) {
        const bool apart = std::all_of(kept.begin(), kept.end(), [&](const ScreenHit& k) {
            const double dx = h.pos.x - k.pos.x, dy = h.pos.y - k.pos.y;
            return dx * dx + dy * dy > 400.0;
        });
        if (apart) kept.push_back(std::move(h));
    }
    return kept;
}

cv::Rect search_box(cv::Size size) {
    const int x1 = std::min(ARCANA_PANEL_LEFT, size.width);
    const int y1 = std::min(BOTTOM_UI, size.height);
    // A picture too small to reach the box gives an empty box, never a turned-round one.
    return {STAT_PANEL_RIGHT, HUD_TOP, std::max(x1 - STAT_PANEL_RIGHT, 0), std::max(y1 - HUD_TOP, 0)};
}

const TemplateSet& load_templates() {
    std::lock_guard lock(cache_mutex);
    if (cache.empty()) {
        cache = _load_template_folder(core::data_path(TEMPLATE_DIR));
        std::vector<cv::Mat> pictures;
        for (const auto& [name, picture] : cache) pictures.push_back(picture);
        cache_axis = core::principal_axis(pictures);
    }
    return cache;
}

namespace {

// The colour axis along which the map's templates vary most: searched along it first, most of
// the box is ruled out at a third of the cost.
core::ColourAxis search_axis() {
    load_templates();
    std::lock_guard lock(cache_mutex);
    return cache_axis;
}

}  // namespace

void _templates_cache_clear() {
    std::lock_guard lock(cache_mutex);
    cache.clear();
}

std::vector<ScreenHit> _match_one(const BgrFrame& frame, const cv::Mat& tpl, const std::string& kind,
                                  double threshold, int exclude_radius, int max_hits) {
    std::vector<ScreenHit> hits;
    if (frame.mat.empty() || tpl.empty() || frame.mat.type() != tpl.type()) return hits;
    const cv::Rect box = search_box(frame.mat.size());
    const int tw = tpl.cols, th = tpl.rows;
    if (box.width < tw || box.height < th) return hits;

    SearchScratch& s = scratch();
    s.matcher.prepare(frame.mat(box));
    // Only placements that may reach the threshold can be hits: the best of them is the best of
    // the whole score map whenever it reaches the threshold.
    s.open = s.matcher.scores_from(tpl, search_axis(), threshold);
    const cv::Rect whole(0, 0, box.width - tw + 1, box.height - th + 1);
    for (int i = 0; i < max_hits; ++i) {
        const SharedMatch::Scored* top = nullptr;
        for (const SharedMatch::Scored& p : s.open)
            if (!top || p.score > top->score) top = &p;  // the first of equals in reading order
        if (!top || top->score < threshold) break;
        const double best = top->score;
        const cv::Point at = top->at;
        const double px = box.x + at.x + tw / 2.0;
        const double py = box.y + at.y + th / 2.0;
        // Placements overlapping this one by about half a template cannot win again.
        const cv::Rect neighbourhood = cv::Rect(std::max(at.x - tw / 2, 0), std::max(at.y - th / 2, 0), tw, th) & whole;
        for (SharedMatch::Scored& p : s.open)
            if (neighbourhood.contains(p.at)) p.score = -1.0f;
        const double dx = px - SCREEN_CENTER.x, dy = py - SCREEN_CENTER.y;
        if (dx * dx + dy * dy < static_cast<double>(exclude_radius) * exclude_radius) continue;
        hits.push_back({{px, py}, best, kind});
    }
    return hits;
}

std::vector<ScreenHit> find_chests(const BgrFrame& frame, double threshold, int exclude_radius, int max_hits) {
    return find_kind(frame, CHEST_TEMPLATE_NAMES, nullptr, threshold, exclude_radius, max_hits);
}

std::vector<ScreenHit> find_arcana(const BgrFrame& frame, double threshold, int exclude_radius, int max_hits) {
    return find_kind(frame, ARCANA_TEMPLATE_NAMES, "arcana", threshold, exclude_radius, max_hits);
}

std::vector<ScreenHit> find_pickups(const BgrFrame& frame, double threshold, int exclude_radius, int max_hits) {
    return find_kind(frame, PICKUP_TEMPLATE_NAMES, nullptr, threshold, exclude_radius, max_hits);
}

}  // namespace brakken::gamemap
