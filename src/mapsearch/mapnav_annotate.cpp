// What the pause-map scan took for items, drawn for a person looking through the map-track
// pictures afterwards.

#include <fmt/format.h>
#include <opencv2/imgproc.hpp>

#include "mapsearch/mapnav.hpp"

namespace brakken::mapsearch {

cv::Mat annotate_map(const BgrFrame& frame, double threshold) {
    const auto [crop, corner] = _map_crop(frame);
    // The crop is a view into the frame, so drawing on it directly would mark the frame's own
    // pixels.
    cv::Mat out = crop.clone();
    // Empty when the frame does not reach the widened square.
    if (out.empty()) return out;
    const cv::Point centre(static_cast<int>(PAUSE_MAP_CENTER.x) - corner.x, static_cast<int>(PAUSE_MAP_CENTER.y) - corner.y);
    const cv::Scalar white(255, 255, 255), green(0, 255, 0);
    cv::drawMarker(out, centre, white, cv::MARKER_CROSS, 40, 2);
    for (const MapHit& h : find_map_items(frame, threshold)) {
        const cv::Point q(static_cast<int>(h.pos.x - corner.x), static_cast<int>(h.pos.y - corner.y));
        cv::drawMarker(out, q, green, cv::MARKER_DIAMOND, 24, 2);
        // The position is the text's top-left corner: 16-pixel letters starting 34 above the hit
        // end about 18 above it, clear of the diamond's 12.
        put_korean(out, fmt::format("{} {:.2f}", h.name, h.score), {q.x - 30, q.y - 34}, green, 16);
        cv::line(out, centre, q, green, 1);
    }
    return out;
}

}  // namespace brakken::mapsearch
