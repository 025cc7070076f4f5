// The golden discs the in-run arcana screen puts behind the icons of held weapons.

#include <opencv2/imgproc.hpp>

#include "core/per_thread.hpp"
#include "recognition/screens.hpp"

namespace brakken::recognition {

namespace {
constexpr Rgb ARCANA_OWNED_RGB{182, 156, 92};
constexpr Rgb ARCANA_OWNED_TOL{35, 35, 30};  // strict per-channel distance
constexpr int ARCANA_DISC_MIN_AREA = 150;
}  // namespace

int count_owned_arcana_icons(const RgbFrame& img) {
    const cv::Mat arr = _to_array(img);
    const Rect& panel = ARCANA_ICON_PANEL;
    if (!_inside(arr, panel)) return 0;

    // Kept per thread: the arcana handling asks once per card, and the buffers keep their size.
    struct Buffers {
        cv::Mat mask, labels, stats, centroids;
    };
    auto& [mask, labels, stats, centroids] = core::per_thread<Buffers>();
    mask.create(panel.height(), panel.width(), CV_8UC1);
    const auto [tr, tg, tb] = ARCANA_OWNED_RGB;
    const auto [dr, dg, db] = ARCANA_OWNED_TOL;
    for (int y = 0; y < panel.height(); ++y) {
        const cv::Vec3b* row = arr.ptr<cv::Vec3b>(panel.y0 + y) + panel.x0;
        uchar* out = mask.ptr<uchar>(y);
        for (int x = 0; x < panel.width(); ++x) {
            const cv::Vec3b& p = row[x];
            const bool golden = std::abs(p[0] - tr) < dr && std::abs(p[1] - tg) < dg && std::abs(p[2] - tb) < db;
            out[x] = golden ? 255 : 0;
        }
    }
    const int n = cv::connectedComponentsWithStats(mask, labels, stats, centroids, 8, CV_32S);
    int discs = 0;
    for (int label = 1; label < n; ++label)
        discs += stats.at<int>(label, cv::CC_STAT_AREA) >= ARCANA_DISC_MIN_AREA ? 1 : 0;
    return discs;
}

}  // namespace brakken::recognition
