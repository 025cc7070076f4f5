// A picture of what was taken for a chest, for a person to check.

#include <fmt/format.h>
#include <opencv2/imgproc.hpp>

#include "mapsearch/gamemap.hpp"

namespace brakken::mapsearch {

cv::Mat annotate(const BgrFrame& frame) {
    cv::Mat out = frame.mat.clone();
    if (out.empty()) return out;
    const cv::Scalar yellow(0, 255, 255), white(255, 255, 255), orange(0, 140, 255);
    const cv::Point centre(static_cast<int>(SCREEN_CENTER.x), static_cast<int>(SCREEN_CENTER.y));

    const cv::Rect box = search_box(out.size());
    cv::rectangle(out, box.tl(), box.br() - cv::Point(1, 1), yellow, 1);
    cv::drawMarker(out, centre, white, cv::MARKER_CROSS, 46, 2);
    cv::circle(out, centre, SELF_EXCLUDE_RADIUS, white, 1);
    cv::putText(out, "ME", {830, 430}, cv::FONT_HERSHEY_SIMPLEX, 0.6, white, 2);

    const auto mark = [&](const std::vector<ScreenHit>& hits, const cv::Scalar& colour) {
        for (std::size_t i = 0; i < hits.size(); ++i) {
            const cv::Point at(static_cast<int>(hits[i].pos.x), static_cast<int>(hits[i].pos.y));
            cv::circle(out, at, 26, colour, 3);
            cv::putText(out, fmt::format("{}:{} {:.2f}", i, hits[i].kind, hits[i].score), at + cv::Point(-40, -32),
                        cv::FONT_HERSHEY_SIMPLEX, 0.55, colour, 2);
            cv::line(out, centre, at, colour, 1);
        }
    };
    mark(find_chests(frame), orange);
    // Arcana chests too, in their own colour: they outrank ordinary chests in the bearing.
    mark(find_arcana(frame), cv::Scalar(255, 0, 255));
    return out;
}

}  // namespace brakken::mapsearch
