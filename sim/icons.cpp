#include "sim/icons.hpp"

#include <map>
#include <mutex>
#include <string>

#include <opencv2/imgproc.hpp>

#include "sim/draw.hpp"
#include "sim/icon_art.hpp"
#include "sim/items.hpp"

namespace brakken::sim {

namespace {

struct Renderings {
    cv::Mat art;
    cv::Mat inventory;
    cv::Mat map;
};

// Icons are drawn on first use; rendering threads share them, so the cache is locked.
const Renderings& renderings(std::string_view name) {
    static std::mutex mutex;
    static std::map<std::string, Renderings, std::less<>> cache;
    std::lock_guard lock(mutex);
    if (auto it = cache.find(name); it != cache.end()) return it->second;
    item_info(name);  // unknown names raise here, with the item named
    Renderings r;
    r.art = draw_item_art(name);
    r.inventory = shrink_sprite(r.art, cv::Size(ICON_SIZE_INV, ICON_SIZE_INV));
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
    blit(icon, item_sprite(name), {SPRITE_INSET, SPRITE_INSET});
    return icon;
}

}  // namespace brakken::sim
