// How far the background moved between two frames. The character stays at the centre, so when
// it walks the whole floor moves; a quiet patch in the lower-left corner (no interface there,
// and enemies rarely gather there) is looked for again in the next frame.

#include <cmath>

#include <opencv2/imgproc.hpp>

#include "agent/obstacle_memory.hpp"
#include "core/correlation.hpp"
#include "core/per_thread.hpp"

namespace brakken::agent {

namespace {
constexpr int PATCH = 60;
constexpr int PATCH_X = 30;
constexpr int PATCH_FROM_BOTTOM = 100;
constexpr int SEARCH_MARGIN = 100;
constexpr double MATCH_MIN = 0.5;
}  // namespace

cv::Rect background_patch(cv::Size frame) {
    const cv::Rect patch(PATCH_X, frame.height - PATCH_FROM_BOTTOM, PATCH, PATCH);
    return (patch & cv::Rect({}, frame)) == patch ? patch : cv::Rect();
}

std::optional<double> background_shift(const BgrFrame& prev_frame, const BgrFrame& cur_frame) {
    const cv::Mat& prev = prev_frame.mat;
    const cv::Mat& cur = cur_frame.mat;
    if (prev.empty() || cur.empty() || prev.type() != cur.type()) return std::nullopt;
    const int h = prev.rows, w = prev.cols;
    const cv::Rect where = background_patch(prev.size());
    if (where.empty()) return std::nullopt;
    const int px = where.x, py = where.y;
    const cv::Mat patch = prev(where);

    // A featureless patch matches everywhere equally; its best place says nothing.
    cv::Scalar mean, spread;
    cv::meanStdDev(patch, mean, spread);
    if (spread[0] + spread[1] + spread[2] < 1e-6) return std::nullopt;

    const int x0 = std::max(px - SEARCH_MARGIN, 0), x1 = std::min({px + PATCH + SEARCH_MARGIN, w, cur.cols});
    const int y0 = std::max(py - SEARCH_MARGIN, 0), y1 = std::min({py + PATCH + SEARCH_MARGIN, h, cur.rows});
    if (x1 - x0 < PATCH || y1 - y0 < PATCH) return std::nullopt;

    // The scores and best place of matchTemplate (TM_CCOEFF_NORMED) and minMaxLoc; the area's
    // buffers are kept between frames.
    struct ShiftArea {
        core::CorrPicture picture;
    };
    core::CorrPicture& area = core::per_thread<ShiftArea>().picture;
    area.assign(cur(cv::Rect(x0, y0, x1 - x0, y1 - y0)));
    const core::CorrMatch found = area.best_once(core::CorrTemplate(patch));
    if (!(found.score >= MATCH_MIN)) return std::nullopt;  // covered or changed too much
    return std::hypot(x0 + found.loc.x - px, y0 + found.loc.y - py);
}

}  // namespace brakken::agent
