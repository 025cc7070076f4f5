#include "items/identify.hpp"

#include <algorithm>
#include <cmath>
#include <limits>
#include <map>
#include <memory>
#include <mutex>
#include <optional>

#include "core/paths.hpp"
#include "items/subspace_bound.hpp"
#include "recognition/regions.hpp"

namespace brakken::items {

namespace {

using Matches = std::vector<std::optional<core::CorrMatch>>;

struct BoxSearch {
    cv::Mat region;
    std::optional<core::CorrPicture> area;  // absent when the box lies outside the frame
    int top = 0;
};

// A frame that is not 8-bit colour (the empty grab of a minimised window, a grey picture) has no
// box to search: every template is left untried, which is the record of a box with no match.
void prepare_box(BoxSearch& box, const cv::Mat& frame_bgr, int box_index) {
    box.top = recognition::BOX_Y_RANGES.at(static_cast<std::size_t>(box_index)).a;
    if (frame_bgr.type() != CV_8UC3) return;
    box.region = _box_region(frame_bgr, box_index);
    if (!box.region.empty()) box.area.emplace(box.region);
}

// The best template of one box: later templates win only with a strictly higher score.
OptionRecord record_from(const BoxSearch& box, const TemplateMap& templates, const Matches& matches,
                         double threshold) {
    OptionRecord record;
    std::optional<std::size_t> best;
    for (std::size_t i = 0; i < matches.size(); ++i)
        if (matches[i] && matches[i]->score > record.score) {
            record.score = matches[i]->score;
            best = i;
        }
    if (!best) return record;
    if (record.score >= threshold) record.name = templates[*best].name;
    const cv::Point loc = matches[*best]->loc;
    record.pos = std::array<int, 2>{recognition::BOX_X.a + loc.x, box.top + loc.y};
    return record;
}

std::optional<core::CorrMatch> match_in_box(const BoxSearch& box, const NamedTemplate& templ) {
    if (!box.area || templ.image.type() != CV_8UC3 || !box.area->fits(templ.image.size())) return std::nullopt;
    return box.area->best(*templ.cache->as_is(templ.image));
}

// The templates of the most common size, when enough of them share it for a bound to pay,
// with the basis of their bound.
struct BoundGroup {
    std::vector<std::size_t> members;  // indices into the template map
    std::shared_ptr<const SubspaceBound> basis;
};

constexpr std::size_t MIN_GROUP = 2 * SubspaceBound::RANK;

// Bases made for recent template maps, recognised by their entries and pictures.
struct BasisCacheEntry {
    std::vector<std::weak_ptr<TemplateCache>> caches;
    std::vector<const uchar*> pictures;
    std::shared_ptr<const SubspaceBound> basis;
};

std::optional<BoundGroup> bound_group(const TemplateMap& templates) {
    std::map<std::pair<int, int>, std::size_t> sizes;
    for (const auto& t : templates)
        if (t.image.type() == CV_8UC3) ++sizes[{t.image.cols, t.image.rows}];
    const auto common = std::max_element(sizes.begin(), sizes.end(),
                                         [](const auto& a, const auto& b) { return a.second < b.second; });
    if (common == sizes.end() || common->second < MIN_GROUP) return std::nullopt;
    BoundGroup group;
    for (std::size_t t = 0; t < templates.size(); ++t) {
        const cv::Mat& image = templates[t].image;
        if (image.type() == CV_8UC3 && std::pair{image.cols, image.rows} == common->first &&
            !templates[t].cache->as_is(image)->flat())
            group.members.push_back(t);
    }
    if (group.members.size() < MIN_GROUP) return std::nullopt;

    static std::mutex mutex;
    static std::vector<BasisCacheEntry> recent;  // newest first
    std::lock_guard lock(mutex);
    const auto same = [&](const BasisCacheEntry& e) {
        if (e.caches.size() != group.members.size()) return false;
        for (std::size_t i = 0; i < group.members.size(); ++i) {
            const NamedTemplate& t = templates[group.members[i]];
            if (e.caches[i].lock() != t.cache || e.pictures[i] != t.image.data) return false;
        }
        return true;
    };
    const auto found = std::find_if(recent.begin(), recent.end(), same);
    if (found != recent.end()) {
        std::rotate(recent.begin(), found, found + 1);
    } else {
        BasisCacheEntry entry;
        std::vector<cv::Mat> pictures;
        for (std::size_t m : group.members) {
            entry.caches.push_back(templates[m].cache);
            entry.pictures.push_back(templates[m].image.data);
            pictures.push_back(templates[m].image);
        }
        entry.basis = std::make_shared<const SubspaceBound>(pictures);
        recent.insert(recent.begin(), std::move(entry));
        if (recent.size() > 2) recent.pop_back();
    }
    group.basis = recent.front().basis;
    return group;
}

// One box, with the templates of the bound group tried only while their bound can still reach
// the best score found: the entries of the others stay empty, as they cannot be the best.
Matches match_box_bounded(const BoxSearch& box, const TemplateMap& templates, const BoundGroup& group) {
    Matches out(templates.size());
    if (!box.area) return out;
    std::vector<bool> grouped(templates.size(), false);
    for (std::size_t m : group.members) grouped[m] = true;
    double best = -std::numeric_limits<double>::infinity();
    for (std::size_t t = 0; t < templates.size(); ++t)
        if (!grouped[t] && (out[t] = match_in_box(box, templates[t]))) best = std::max(best, out[t]->score);
    if (!box.area->fits(group.basis->size())) return out;

    const auto picture = group.basis->project(box.region);
    std::vector<std::pair<double, std::size_t>> order;  // (loose bound, member)
    for (std::size_t i = 0; i < group.members.size(); ++i) order.emplace_back(picture.loose(i), i);
    std::stable_sort(order.begin(), order.end(), [](const auto& a, const auto& b) { return a.first > b.first; });
    constexpr double margin = SubspaceBound::MARGIN;
    for (const auto& [loose, i] : order) {
        if (loose + margin < best) break;  // the rest are bounded lower still
        if (std::isfinite(best) && picture.bound(i, best) + margin < best) continue;
        const std::size_t t = group.members[i];
        out[t] = match_in_box(box, templates[t]);
        if (out[t]) best = std::max(best, out[t]->score);
    }
    return out;
}

// Every template in every box, spread over the cores: per box, one entry per template.
std::vector<Matches> match_all(const std::vector<BoxSearch>& boxes, const TemplateMap& templates) {
    const std::size_t n = templates.size();
    std::vector<Matches> matches(boxes.size(), Matches(n));
    if (const auto group = bound_group(templates)) {
        cv::parallel_for_(cv::Range(0, static_cast<int>(boxes.size())), [&](const cv::Range& r) {
            for (int b = r.start; b < r.end; ++b)
                matches[static_cast<std::size_t>(b)] = match_box_bounded(boxes[static_cast<std::size_t>(b)], templates, *group);
        });
        return matches;
    }
    // Template by template, so that each template's spectra serve every box while cached.
    cv::parallel_for_(cv::Range(0, static_cast<int>(boxes.size() * n)), [&](const cv::Range& r) {
        for (int k = r.start; k < r.end; ++k) {
            const std::size_t t = static_cast<std::size_t>(k) / boxes.size(), b = static_cast<std::size_t>(k) % boxes.size();
            matches[b][t] = match_in_box(boxes[b], templates[t]);
        }
    });
    return matches;
}

}  // namespace

TemplateMap load_templates() { return load_templates(core::data_path(TEMPLATE_DIR)); }

cv::Mat _box_region(const cv::Mat& frame_bgr, int box_index) {
    const recognition::Range rows = recognition::BOX_Y_RANGES.at(static_cast<std::size_t>(box_index));
    if (frame_bgr.empty()) return {};
    const int y0 = std::min(rows.a, frame_bgr.rows), y1 = std::min(rows.b, frame_bgr.rows);
    const int x0 = std::min(recognition::BOX_X.a, frame_bgr.cols), x1 = std::min(recognition::BOX_X.b, frame_bgr.cols);
    return frame_bgr(cv::Range(y0, y1), cv::Range(x0, x1));
}

OptionRecord identify_option(const BgrFrame& frame, int box_index, const TemplateMap& templates, double threshold) {
    std::vector<BoxSearch> box(1);
    prepare_box(box[0], frame.mat, box_index);
    return record_from(box[0], templates, match_all(box, templates)[0], threshold);
}

std::vector<OptionRecord> identify_all(const BgrFrame& frame, int box_count, const TemplateMap& templates,
                                       double threshold) {
    if (box_count <= 0) return {};
    recognition::BOX_Y_RANGES.at(static_cast<std::size_t>(box_count) - 1);  // a count beyond the boxes fails before any work
    std::vector<BoxSearch> boxes(static_cast<std::size_t>(box_count));
    cv::parallel_for_(cv::Range(0, box_count), [&](const cv::Range& r) {
        for (int b = r.start; b < r.end; ++b) prepare_box(boxes[static_cast<std::size_t>(b)], frame.mat, b);
    });
    const auto matches = match_all(boxes, templates);
    std::vector<OptionRecord> out;
    for (std::size_t b = 0; b < boxes.size(); ++b) out.push_back(record_from(boxes[b], templates, matches[b], threshold));
    return out;
}

}  // namespace brakken::items
