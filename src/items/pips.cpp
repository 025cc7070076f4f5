#include <algorithm>
#include <set>

#include <opencv2/imgproc.hpp>

#include "items/inventory.hpp"

namespace brakken::items {

// Pictures other than 8-bit colour hold no gold: their bytes are not blue-green-red triples.
cv::Mat _gold_mask(const cv::Mat& bgr) {
    if (bgr.type() != CV_8UC3) return cv::Mat::zeros(bgr.size(), CV_8UC1);
    cv::Mat mask(bgr.size(), CV_8UC1);
    for (int y = 0; y < bgr.rows; ++y) {
        const auto* px = bgr.ptr<cv::Vec3b>(y);
        auto* out = mask.ptr<uchar>(y);
        for (int x = 0; x < bgr.cols; ++x) {
            const int b = px[x][0], g = px[x][1], r = px[x][2];
            out[x] = (r > 180 && g > 140 && g < 215 && b < 130 && r > g && g > b) ? 255 : 0;
        }
    }
    return mask;
}

double _socket_ratio(const cv::Mat& bgr, int cx, int cy, int size, int pad) {
    if (bgr.type() != CV_8UC3) return 0.0;
    const int x0 = std::max(cx - pad, 0), y0 = std::max(cy - pad, 0);
    const int x1 = std::min(cx + size + pad, bgr.cols), y1 = std::min(cy + size + pad, bgr.rows);
    int ring = 0, socket = 0;
    for (int y = y0; y < y1; ++y) {
        const auto* px = bgr.ptr<cv::Vec3b>(y);
        for (int x = x0; x < x1; ++x) {
            if (x >= cx && x < cx + size && y >= cy && y < cy + size) continue;
            ++ring;
            const int b = px[x][0], g = px[x][1], r = px[x][2];
            if (r >= 45 && r <= 80 && g >= 40 && g <= 75 && b >= 55 && b <= 100) ++socket;
        }
    }
    return ring == 0 ? 0.0 : static_cast<double>(socket) / ring;
}

std::vector<cv::Point> find_pips(const cv::Mat& inv_bgr) {
    std::vector<cv::Point> pips;
    if (inv_bgr.empty() || inv_bgr.type() != CV_8UC3) return pips;
    cv::Mat labels, stats, centroids;
    const int count = cv::connectedComponentsWithStats(_gold_mask(inv_bgr), labels, stats, centroids, 8, CV_32S);
    for (int i = 1; i < count; ++i) {
        const int x = stats.at<int>(i, cv::CC_STAT_LEFT), y = stats.at<int>(i, cv::CC_STAT_TOP);
        if (stats.at<int>(i, cv::CC_STAT_WIDTH) != PIP_SIZE || stats.at<int>(i, cv::CC_STAT_HEIGHT) != PIP_SIZE) continue;
        // A gold speck inside an icon can be 7 x 7 too; only a real pip sits in a dark socket.
        if (_socket_ratio(inv_bgr, x, y) >= SOCKET_MIN_RATIO) pips.emplace_back(x, y);
    }
    return pips;
}

std::vector<std::vector<cv::Point>> group_shelves(const std::vector<cv::Point>& pips) {
    std::set<int> ys;
    for (const auto& p : pips) ys.insert(p.y);
    // Bands of pip rows, each row at most SHELF_GAP below the previous one of its band.
    std::vector<std::pair<int, int>> bands;  // first and last y
    for (int y : ys) {
        if (bands.empty() || y - bands.back().second > SHELF_GAP)
            bands.emplace_back(y, y);
        else
            bands.back().second = y;
    }
    std::vector<std::vector<cv::Point>> shelves(bands.size());
    for (const auto& p : pips)
        for (std::size_t i = 0; i < bands.size(); ++i)
            if (p.y >= bands[i].first && p.y <= bands[i].second) shelves[i].push_back(p);
    return shelves;
}

}  // namespace brakken::items
