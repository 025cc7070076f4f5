#include "items/identify.hpp"

#include <algorithm>
#include <optional>

#include "core/paths.hpp"
#include "recognition/regions.hpp"

namespace brakken::identify {

namespace {

struct BoxSearch {
    std::optional<fast_match::SearchImage> area;  // absent when the box lies outside the frame
    int top = 0;
};

void prepare_box(BoxSearch& box, const cv::Mat& frame_bgr, int box_index) {
    box.top = regions::BOX_Y_RANGES.at(static_cast<std::size_t>(box_index)).a;
    const cv::Mat region = _box_region(frame_bgr, box_index);
    if (!region.empty()) box.area.emplace(region);
}

// The best template of one box: later templates win only with a strictly higher score.
OptionRecord record_from(const BoxSearch& box, const TemplateMap& templates,
                         const std::vector<std::optional<fast_match::Match>>& matches, double threshold) {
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
    record.pos = std::array<int, 2>{regions::BOX_X.a + loc.x, box.top + loc.y};
    return record;
}

std::optional<fast_match::Match> match_in_box(const BoxSearch& box, const NamedTemplate& templ) {
    if (!box.area || templ.image.type() != CV_8UC3 || !box.area->fits(templ.image.size())) return std::nullopt;
    return box.area->best(*templ.cache->as_is(templ.image));
}

// Every template in every box, spread over the cores: per box, one entry per template.
std::vector<std::vector<std::optional<fast_match::Match>>> match_all(const std::vector<BoxSearch>& boxes,
                                                                     const TemplateMap& templates) {
    const std::size_t n = templates.size();
    std::vector<std::vector<std::optional<fast_match::Match>>> matches(boxes.size(),
                                                                       std::vector<std::optional<fast_match::Match>>(n));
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
    const regions::Range rows = regions::BOX_Y_RANGES.at(static_cast<std::size_t>(box_index));
    const int y0 = std::min(rows.a, frame_bgr.rows), y1 = std::min(rows.b, frame_bgr.rows);
    const int x0 = std::min(regions::BOX_X.a, frame_bgr.cols), x1 = std::min(regions::BOX_X.b, frame_bgr.cols);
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
    regions::BOX_Y_RANGES.at(static_cast<std::size_t>(box_count) - 1);  // a count beyond the boxes fails before any work
    std::vector<BoxSearch> boxes(static_cast<std::size_t>(box_count));
    cv::parallel_for_(cv::Range(0, box_count), [&](const cv::Range& r) {
        for (int b = r.start; b < r.end; ++b) prepare_box(boxes[static_cast<std::size_t>(b)], frame.mat, b);
    });
    const auto matches = match_all(boxes, templates);
    std::vector<OptionRecord> out;
    for (std::size_t b = 0; b < boxes.size(); ++b) out.push_back(record_from(boxes[b], templates, matches[b], threshold));
    return out;
}

}  // namespace brakken::identify
