#include "sim/icons.hpp"

#include <map>
#include <mutex>
#include <string>

#include <opencv2/imgproc.hpp>

#include "sim/draw.hpp"
#include "sim/icon_art.hpp"
#include "sim/icon_backdrop.hpp"
#include "sim/items.hpp"

namespace brakken::sim {

namespace {

struct Renderings {
    cv::Mat art;        // transparent
    cv::Mat tile;       // the art on its stained-glass backdrop, opaque BGR
    cv::Mat inventory;  // the tile, shrunk, slightly translucent, with rounded corners
    cv::Mat map;
};

cv::Mat inventory_rendering(const cv::Mat& art, const cv::Mat& backdrop) {
    // The list is translucent, so its icons' backdrops let some of the picture behind through.
    constexpr int S = ICON_SIZE_INV;
    constexpr double BACKDROP_OPACITY = 0.85;
    cv::Mat glass;
    cv::resize(backdrop, glass, cv::Size(S, S), 0, 0, cv::INTER_AREA);
    cv::Mat mask(S, S, CV_8U, cv::Scalar(0));
    rounded_rect(mask, cv::Rect(0, 0, S, S), 10, cv::Scalar(255));
    cv::Mat out(S, S, CV_8UC4);
    // The art a little smaller than the tile, so the tile's glass shows all round it.
    cv::Mat art_small(S, S, CV_8UC4, cv::Scalar::all(0));
    shrink_sprite(art, cv::Size(S - 4, S - 4)).copyTo(art_small(cv::Rect(2, 2, S - 4, S - 4)));
    for (int y = 0; y < S; ++y) {
        for (int x = 0; x < S; ++x) {
            const cv::Vec4b a = art_small.at<cv::Vec4b>(y, x);
            const double under = mask.at<uchar>(y, x) / 255.0 * BACKDROP_OPACITY;
            const double keep = 1.0 - a[3] / 255.0;
            cv::Vec4b& o = out.at<cv::Vec4b>(y, x);
            for (int c = 0; c < 3; ++c) o[c] = cv::saturate_cast<uchar>(a[c] + glass.at<cv::Vec3b>(y, x)[c] * under * keep);
            o[3] = cv::saturate_cast<uchar>(a[3] + 255.0 * under * keep);
        }
    }
    return out;
}

// Icons are drawn on first use; rendering threads share them, so the cache is locked.
const Renderings& renderings(std::string_view name) {
    static std::mutex mutex;
    static std::map<std::string, Renderings, std::less<>> cache;
    std::lock_guard lock(mutex);
    if (auto it = cache.find(name); it != cache.end()) return it->second;
    item_info(name);  // unknown names raise here, with the item named
    Renderings r;
    r.art = draw_item_art(name);
    const cv::Mat backdrop = icon_backdrop(name);
    r.tile = backdrop.clone();
    blit(r.tile, r.art, {0, 0});
    r.inventory = inventory_rendering(r.art, backdrop);
    // The map draws items smaller, on a light rim that makes them stand out from the dimmed view.
    cv::Mat small(MAP_ICON, MAP_ICON, CV_8UC4, cv::Scalar::all(0));
    const cv::Mat shrunk = shrink_sprite(r.art, cv::Size(MAP_ICON - 4, MAP_ICON - 4));
    shrunk.copyTo(small(cv::Rect(2, 2, MAP_ICON - 4, MAP_ICON - 4)));
    r.map = outline_sprite(outline_sprite(small, cv::Scalar(200, 250, 255), 1), cv::Scalar(30, 20, 30), 1);
    return cache.emplace(std::string(name), std::move(r)).first->second;
}

}  // namespace

const cv::Mat& item_sprite(std::string_view name) { return renderings(name).art; }
const cv::Mat& inventory_sprite(std::string_view name) { return renderings(name).inventory; }
const cv::Mat& map_sprite(std::string_view name) { return renderings(name).map; }

cv::Mat levelup_icon(std::string_view name, const cv::Scalar& box_bg) {
    cv::Mat icon(LEVELUP_ICON, LEVELUP_ICON, CV_8UC3, box_bg);
    cv::rectangle(icon, cv::Rect(0, 0, LEVELUP_ICON, LEVELUP_ICON), rgb(226, 178, 58), 2);
    cv::rectangle(icon, cv::Rect(2, 2, LEVELUP_ICON - 4, LEVELUP_ICON - 4), rgb(96, 62, 22), 1);
    renderings(name).tile.copyTo(icon(cv::Rect(SPRITE_INSET, SPRITE_INSET, SPRITE_SIZE, SPRITE_SIZE)));
    return icon;
}

}  // namespace brakken::sim
