// Template search in the live frame's search box, and the three finders built on it.

#include <algorithm>
#include <array>
#include <span>
#include <mutex>

#include <opencv2/imgproc.hpp>

#include "core/paths.hpp"
#include "core/per_thread.hpp"
#include "mapsearch/gamemap.hpp"
#include "mapsearch/shared_match.hpp"

namespace brakken::mapsearch {

namespace {

std::mutex cache_mutex;
TemplateSet cache;
core::ColourAxis cache_axis;

// The three finders of one tick search the same box: its transforms are made once and
// shared, and the buffers are kept between ticks.
struct SearchScratch {
    SharedMatch matcher;
    std::vector<SharedMatch::Scored> open;
    std::vector<const cv::Mat*> templates;  // of one side-by-side search
    std::vector<std::size_t> searches;
    std::vector<std::vector<SharedMatch::Scored>> opens;
};

SearchScratch& scratch() {
    return core::per_thread<SearchScratch>();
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

// The hits among a template's open placements in the search box `box`, best first: at most
// `max_hits` tries, each ruling out the placements around it; a try within `exclude_radius` of
// the centre is dropped. The scores of `open` are spent.
std::vector<ScreenHit> pick_hits(std::vector<SharedMatch::Scored>& open, cv::Rect box, cv::Size tpl,
                                 const std::string& kind, double threshold, int exclude_radius, int max_hits) {
    std::vector<ScreenHit> hits;
    const int tw = tpl.width, th = tpl.height;
    const cv::Rect whole(0, 0, box.width - tw + 1, box.height - th + 1);
    for (int i = 0; i < max_hits; ++i) {
        const SharedMatch::Scored* top = nullptr;
        for (const SharedMatch::Scored& p : open)
            if (!top || p.score > top->score) top = &p;  // the first of equals in reading order
        if (!top || top->score < threshold) break;
        const double best = top->score;
        const cv::Point at = top->at;
        const double px = box.x + at.x + tw / 2.0;
        const double py = box.y + at.y + th / 2.0;
        // Placements overlapping this one by about half a template cannot win again.
        const cv::Rect neighbourhood = cv::Rect(std::max(at.x - tw / 2, 0), std::max(at.y - th / 2, 0), tw, th) & whole;
        for (SharedMatch::Scored& p : open)
            if (neighbourhood.contains(p.at)) p.score = -1.0f;
        const double dx = px - SCREEN_CENTER.x, dy = py - SCREEN_CENTER.y;
        if (dx * dx + dy * dy < static_cast<double>(exclude_radius) * exclude_radius) continue;
        hits.push_back({{px, py}, best, kind});
    }
    return hits;
}

// Whether _match_one looks for `tpl` in `frame` at all.
bool searchable(const BgrFrame& frame, const cv::Mat& tpl, cv::Rect box) {
    return !frame.mat.empty() && !tpl.empty() && frame.mat.type() == tpl.type() && box.width >= tpl.cols &&
           box.height >= tpl.rows;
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
    const cv::Rect box = search_box(frame.mat.size());
    if (!searchable(frame, tpl, box)) return {};
    SearchScratch& s = scratch();
    s.matcher.prepare(frame.mat(box));
    // Only placements that may reach the threshold can be hits: the best of them is the best of
    // the whole score map whenever it reaches the threshold.
    s.open = s.matcher.scores_from(tpl, search_axis(), threshold);
    return pick_hits(s.open, box, tpl.size(), kind, threshold, exclude_radius, max_hits);
}

LiveHits _live_hits(const BgrFrame& frame) {
    struct Search {
        std::string_view name;
        const char* kind;  // the name where null
        int max_hits;
        std::vector<ScreenHit>* hits;
    };
    const TemplateSet& templates = load_templates();
    const cv::Rect box = search_box(frame.mat.size());
    SearchScratch& s = scratch();
    // The box is the caller's pixels, not a copy: let go of before returning, however it ends.
    struct Borrowed {
        SharedMatch& matcher;
        bool taken = false;
        ~Borrowed() { matcher.forget(); }
    } borrowed{s.matcher};

    // The searches of one go worked out side by side, their hits then picked in the order given.
    const auto search = [&](std::span<const Search> searches) {
        s.templates.clear();
        s.searches.clear();
        for (std::size_t i = 0; i < searches.size(); ++i) {
            const auto it = templates.find(std::string(searches[i].name));
            if (it == templates.end() || !searchable(frame, it->second, box)) continue;
            s.templates.push_back(&it->second);
            s.searches.push_back(i);
        }
        if (s.templates.empty()) return;
        if (!borrowed.taken) s.matcher.borrow(frame.mat(box));
        borrowed.taken = true;
        s.matcher.scores_from_each(s.templates, search_axis(), MATCH_THRESHOLD, s.opens);
        for (std::size_t k = 0; k < s.templates.size(); ++k) {
            const Search& q = searches[s.searches[k]];
            const std::string kind = q.kind ? q.kind : std::string(q.name);
            const auto found = pick_hits(s.opens[k], box, s.templates[k]->size(), kind, MATCH_THRESHOLD,
                                         SELF_EXCLUDE_RADIUS, q.max_hits);
            q.hits->insert(q.hits->end(), found.begin(), found.end());
        }
    };

    // As chest_direction and pickup_direction: the arcana chests and the food first, together;
    // the ordinary chests only where no arcana chest is in sight.
    LiveHits out;
    std::vector<ScreenHit> arcana;
    std::array<Search, ARCANA_TEMPLATE_NAMES.size() + PICKUP_TEMPLATE_NAMES.size()> first{};
    std::size_t n = 0;
    for (const auto name : ARCANA_TEMPLATE_NAMES) first[n++] = {name, "arcana", 3, &arcana};
    for (const auto name : PICKUP_TEMPLATE_NAMES) first[n++] = {name, nullptr, 5, &out.pickups};
    search(first);
    out.pickups = _merge_hits(std::move(out.pickups));
    out.chests = _merge_hits(std::move(arcana));
    if (out.chests.empty()) {
        std::array<Search, CHEST_TEMPLATE_NAMES.size()> second{};
        n = 0;
        for (const auto name : CHEST_TEMPLATE_NAMES) second[n++] = {name, nullptr, 5, &out.chests};
        search(second);
        out.chests = _merge_hits(std::move(out.chests));
    }
    return out;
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

}  // namespace brakken::mapsearch
