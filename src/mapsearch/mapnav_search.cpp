// Template search in the widened square of the pause map, and the bearings built on it.

#include <algorithm>
#include <cmath>
#include <mutex>

#include <opencv2/core.hpp>

#include "core/axis_bound.hpp"
#include "core/paths.hpp"
#include "core/per_thread.hpp"
#include "mapsearch/mapnav.hpp"
#include "mapsearch/shared_match.hpp"

namespace brakken::mapsearch {

namespace {

std::mutex cache_mutex;
TemplateSet item_cache;
TemplateSet chest_cache;

std::optional<core::ColourAxis> axis_cache;

const TemplateSet& cached(TemplateSet& cache, std::string_view dir) {
    std::lock_guard lock(cache_mutex);
    if (cache.empty()) {
        cache = _load_template_folder(core::data_path(dir));
        axis_cache.reset();
    }
    return cache;
}

// The colour axis along which the map's item and chest templates vary most. Seen along it
// first, most of the crop is ruled out cheaply; one axis for both sets, so that the crop is
// seen along it once per refresh.
core::ColourAxis search_axis() {
    const TemplateSet& items = load_map_templates();
    const TemplateSet& chests = load_chest_templates();
    std::lock_guard lock(cache_mutex);
    if (!axis_cache) {
        std::vector<cv::Mat> pictures;
        for (const auto* set : {&items, &chests})
            for (const auto& [name, picture] : *set) pictures.push_back(picture);
        axis_cache = core::principal_axis(pictures);
    }
    return *axis_cache;
}

// The item and chest searches of one refresh look at the same crop: it is transformed once and
// serves every template, and the buffers stay for the next refresh.
struct MapSearchScratch {
    SharedMatch match;
    std::vector<const cv::Mat*> searched;
    std::vector<const std::string*> names;
    std::vector<std::vector<SharedMatch::Scored>> opens;
};

}  // namespace

MapHit _map_hit(std::string name, cv::Point2d pos, double score) {
    const Vec2 offset{pos.x - PAUSE_MAP_CENTER.x, pos.y - PAUSE_MAP_CENTER.y};
    return {std::move(name), pos, offset, std::hypot(offset.x, offset.y), score, std::nullopt};
}

void _nearest_first(std::vector<MapHit>& hits) {
    std::stable_sort(hits.begin(), hits.end(), [](const MapHit& a, const MapHit& b) { return a.distance < b.distance; });
}

const TemplateSet& load_map_templates() { return cached(item_cache, ITEM_TEMPLATE_DIR); }

const TemplateSet& load_chest_templates() { return cached(chest_cache, CHEST_TEMPLATE_DIR); }

void _map_templates_cache_clear() {
    std::lock_guard lock(cache_mutex);
    item_cache.clear();
    chest_cache.clear();
    axis_cache.reset();
}

std::pair<cv::Mat, cv::Point> _map_crop(const BgrFrame& frame) {
    const cv::Rect widened(PAUSE_MAP_BOX.x0 - PAD, PAUSE_MAP_BOX.y0 - PAD, PAUSE_MAP_BOX.width() + 2 * PAD,
                           PAUSE_MAP_BOX.height() + 2 * PAD);
    const cv::Rect inside = widened & cv::Rect(0, 0, frame.mat.cols, frame.mat.rows);
    if (inside.empty()) return {cv::Mat(), widened.tl()};
    return {frame.mat(inside), inside.tl()};
}

std::vector<MapHit> _find_with(const BgrFrame& frame, const TemplateSet& templates, double threshold,
                               int max_hits_each) {
    std::vector<MapHit> hits;
    if (templates.empty() || frame.mat.type() != CV_8UC3) return hits;
    const auto [crop, corner] = _map_crop(frame);
    if (crop.empty()) return hits;
    const core::ColourAxis axis = search_axis();
    auto& [m, searched, names, opens] = core::per_thread<MapSearchScratch>();
    m.prepare(crop);
    // The templates are searched side by side, then their hits picked in the set's order.
    searched.clear();
    names.clear();
    for (const auto& [name, tpl] : templates) {
        if (tpl.type() != CV_8UC3 || tpl.rows > crop.rows || tpl.cols > crop.cols) continue;
        searched.push_back(&tpl);
        names.push_back(&name);
    }
    // Only placements that may reach the threshold can be hits; the best of them is the best of
    // the whole score map whenever it reaches the threshold.
    m.scores_from_each(searched, axis, threshold, opens);
    for (std::size_t k = 0; k < searched.size(); ++k) {
        const std::string& name = *names[k];
        const int tw = searched[k]->cols, th = searched[k]->rows;
        std::vector<SharedMatch::Scored>& open = opens[k];
        const cv::Rect whole(0, 0, crop.cols - tw + 1, crop.rows - th + 1);
        for (int i = 0; i < max_hits_each; ++i) {
            const SharedMatch::Scored* top = nullptr;
            for (const auto& p : open)
                if (!top || p.score > top->score) top = &p;  // the first of equals in reading order
            if (!top || top->score < threshold) break;
            const double best = top->score;
            const cv::Point at = top->at;
            // Placements overlapping this one by about half a template cannot win again.
            const cv::Rect neighbourhood =
                cv::Rect(std::max(at.x - tw / 2, 0), std::max(at.y - th / 2, 0), tw, th) & whole;
            for (auto& p : open)
                if (neighbourhood.contains(p.at)) p.score = -1.0f;
            const cv::Point2d pos(corner.x + at.x + tw / 2.0, corner.y + at.y + th / 2.0);
            MapHit hit = _map_hit(name, pos, best);
            if (hit.distance * hit.distance < static_cast<double>(SELF_RADIUS) * SELF_RADIUS) continue;
            hits.push_back(std::move(hit));
        }
    }
    _nearest_first(hits);
    return hits;
}

std::vector<MapHit> find_map_items(const BgrFrame& frame, double threshold, int max_hits_each) {
    return _find_with(frame, load_map_templates(), threshold, max_hits_each);
}

std::vector<MapHit> find_map_chests(const BgrFrame& frame, double threshold, int max_hits) {
    return _find_with(frame, load_chest_templates(), threshold, max_hits);
}

std::optional<MapChestBearing> map_chest_direction(const BgrFrame& frame, double threshold) {
    const auto hits = find_map_chests(frame, threshold);
    if (hits.empty()) return std::nullopt;
    const MapHit& h = hits.front();
    return MapChestBearing{{h.offset.x / h.distance, h.offset.y / h.distance}, h.pos, h.distance, h.name, h.score};
}

std::optional<ItemBearing> item_direction(const BgrFrame& frame, const std::optional<std::string>& name,
                                          double threshold) {
    for (const MapHit& h : find_map_items(frame, threshold))
        if (!name || h.name == *name)
            return ItemBearing{{h.offset.x / h.distance, h.offset.y / h.distance}, h.name, h.pos, h.distance, h.score};
    return std::nullopt;
}

}  // namespace brakken::mapsearch
