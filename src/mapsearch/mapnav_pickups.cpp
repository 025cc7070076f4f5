// Pickups on the pause map found by colour alone: with the enemies dimmed there, whatever still
// shows strong, bright colour is something to collect, and what it is does not matter.

#include <opencv2/imgproc.hpp>

#include "core/per_thread.hpp"
#include "mapsearch/mapnav.hpp"

namespace brakken::mapsearch {

std::vector<MapHit> find_map_pickups(const BgrFrame& frame) {
    std::vector<MapHit> hits;
    if (frame.mat.type() != CV_8UC3) return hits;
    // Kept inside the border line, which is itself drawn in colour.
    const cv::Rect inner(PAUSE_MAP_BOX.x0 + PICKUP_EDGE_PAD, PAUSE_MAP_BOX.y0 + PICKUP_EDGE_PAD,
                         PAUSE_MAP_BOX.width() - 2 * PICKUP_EDGE_PAD, PAUSE_MAP_BOX.height() - 2 * PICKUP_EDGE_PAD);
    const cv::Rect area = inner & cv::Rect(0, 0, frame.mat.cols, frame.mat.rows);
    if (area.empty()) return hits;

    struct Buffers {
        cv::Mat hsv, mask, labels, stats, centroids;
    };
    auto& [hsv, mask, labels, stats, centroids] = core::per_thread<Buffers>();
    cv::cvtColor(frame.mat(area), hsv, cv::COLOR_BGR2HSV);
    cv::inRange(hsv, cv::Scalar(0, PICKUP_SAT_MIN, PICKUP_VAL_MIN), cv::Scalar(255, 255, 255), mask);
    cv::morphologyEx(mask, mask, cv::MORPH_CLOSE, cv::Mat::ones(5, 5, CV_8U));
    const int count = cv::connectedComponentsWithStats(mask, labels, stats, centroids, 8, CV_32S);
    for (int i = 1; i < count; ++i) {  // 0 is the background
        const int size = stats.at<int>(i, cv::CC_STAT_AREA);
        if (size < PICKUP_MIN_AREA || size > PICKUP_MAX_AREA) continue;
        const cv::Point2d pos(centroids.at<double>(i, 0) + area.x, centroids.at<double>(i, 1) + area.y);
        MapHit hit = _map_hit(std::string(PICKUP_NAME), pos, 1.0);
        if (hit.distance < SELF_RADIUS) continue;
        hit.area = size;
        hits.push_back(std::move(hit));
    }
    _nearest_first(hits);
    return hits;
}

}  // namespace brakken::mapsearch
