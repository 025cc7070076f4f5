/*
 * Paints a mosaic of nearest-point cells. The hash of the name seeds the generator, which draws a
 * base hue and then each cell's point and colour, so an added or moved draw changes the tiles.
 */
#include "sim/icon_backdrop.hpp"

#include <cmath>
#include <limits>
#include <vector>

#include <opencv2/imgproc.hpp>

#include "sim/rng.hpp"

namespace brakken::sim {

namespace {

std::uint64_t name_hash(std::string_view name) {
    std::uint64_t h = 1469598103934665603ull;  // FNV-1a over the UTF-8 bytes
    // Bytes are read unsigned so that those from 0x80 up, as in Korean names, are not
    // sign-extended before the xor.
    for (unsigned char ch : name) h = (h ^ ch) * 1099511628211ull;
    return h;
}

cv::Vec3b hsv_to_bgr(int h, int s, int v) {
    cv::Mat px(1, 1, CV_8UC3, cv::Scalar(h, s, v));
    cv::cvtColor(px, px, cv::COLOR_HSV2BGR);
    return px.at<cv::Vec3b>(0, 0);
}

}  // namespace

cv::Mat icon_backdrop(std::string_view name) {
    constexpr int N = 48;
    Rng rng(name_hash(name));
    const int base_hue = rng.below(180);
    struct Cell {
        cv::Point2d at;
        cv::Vec3b colour;
    };
    std::vector<Cell> cells;
    const int count = 10 + rng.below(7);
    for (int i = 0; i < count; ++i) {
        // Adding 180 keeps the sum from going negative before the remainder: base 10 with a draw
        // of 0 gives 155.
        const int hue = (base_hue + rng.below(70) - 35 + 180) % 180;
        cells.push_back({{rng.uniform(0, N), rng.uniform(0, N)}, hsv_to_bgr(hue, 90 + rng.below(160), 40 + rng.below(190))});
    }
    const cv::Vec3b lead(34, 24, 30);
    cv::Mat tile(N, N, CV_8UC3);
    for (int y = 0; y < N; ++y) {
        for (int x = 0; x < N; ++x) {
            double best = std::numeric_limits<double>::max(), second = best;
            size_t nearest = 0;
            for (size_t i = 0; i < cells.size(); ++i) {
                const double d = std::hypot(x + 0.5 - cells[i].at.x, y + 0.5 - cells[i].at.y);
                if (d < best) {
                    second = best;
                    best = d;
                    nearest = i;
                } else if (d < second) {
                    second = d;
                }
            }
            // Lead falls where the two nearest points are almost equally far: distances 10.0 and
            // 10.8 give lead, 10.0 and 11.5 the cell's colour.
            tile.at<cv::Vec3b>(y, x) = second - best < 1.2 ? lead : cells[nearest].colour;
        }
    }
    return tile;
}

}  // namespace brakken::sim
