// Pictures of one played run. Charts are drawn with OpenCV so they need no display;
// Korean captions go through the FreeType font of the map labels.

#include "play/play_report.hpp"

#include <algorithm>

#include <fmt/format.h>
#include <opencv2/imgproc.hpp>

#include "mapsearch/korean_text.hpp"
#include "play/play_chart_axes.hpp"

namespace brakken::play {

cv::Mat contact_sheet(const std::vector<Moment>& moments, int columns) {
    const int thumb_w = 360, thumb_h = 203, caption_h = 70, pad = 10;
    const int n = static_cast<int>(moments.size());
    const int rows = std::max(1, (n + columns - 1) / columns);
    cv::Mat sheet(pad + rows * (thumb_h + caption_h + pad), pad + columns * (thumb_w + pad), CV_8UC3,
                  cv::Scalar(245, 245, 245));
    if (n == 0) mapnav::put_korean(sheet, "이 주행에는 레벨업도 상자도 사망도 없었습니다", {pad, pad}, {0, 0, 0}, 18);
    for (int i = 0; i < n; ++i) {
        const Moment& m = moments[static_cast<std::size_t>(i)];
        const cv::Point at(pad + (i % columns) * (thumb_w + pad), pad + (i / columns) * (thumb_h + caption_h + pad));
        const cv::Rect box(at.x, at.y, thumb_w, thumb_h);
        if (!m.picture.empty()) {
            cv::Mat thumb;
            cv::resize(m.picture, thumb, box.size(), 0, 0, cv::INTER_AREA);
            thumb.copyTo(sheet(box));
        }
        const cv::Scalar frame = m.kind == "death" ? cv::Scalar(0, 0, 200)
                                 : m.kind == "chest" ? cv::Scalar(0, 170, 230)
                                                     : cv::Scalar(60, 160, 40);
        cv::rectangle(sheet, box, frame, 3);
        const int s = static_cast<int>(m.run_time);
        mapnav::put_korean(sheet, fmt::format("{:02}:{:02}  {}", s / 60, s % 60, m.caption),
                           {at.x, at.y + thumb_h + 4}, {20, 20, 20}, 14);
    }
    return sheet;
}

cv::Mat hp_level_chart(const PlayRecord& record) {
    cv::Mat img(520, 1100, CV_8UC3, cv::Scalar(255, 255, 255));
    const cv::Rect area(80, 60, 940, 380);
    double t_end = 60.0;
    int top_level = 5;
    for (const Sample& s : record.samples) {
        t_end = std::max(t_end, s.run_time);
        top_level = std::max(top_level, s.level);
    }
    chart_text(img,
               fmt::format("Seed {}: HP (red, left axis, %) and level (blue, right axis) over run time", record.seed),
               {80, 30}, 0.6);
    value_axis(img, area, 100.0, 20.0, "HP %");
    for (int l = 0; l <= top_level; l += static_cast<int>(nice_step(top_level))) {
        const int y = area.y + area.height - static_cast<int>(static_cast<double>(l) / top_level * area.height);
        chart_text(img, std::to_string(l), {area.x + area.width + 8, y + 5}, 0.42, {160, 60, 0});
    }
    chart_text(img, "level", {area.x + area.width - 20, area.y - 8}, 0.5, {160, 60, 0});
    const auto px = [&](double t) { return area.x + static_cast<int>(t / t_end * area.width); };
    time_axis(img, area, t_end);
    for (std::size_t i = 1; i < record.samples.size(); ++i) {
        const Sample& a = record.samples[i - 1];
        const Sample& b = record.samples[i];
        const auto hy = [&](double hp) { return area.y + area.height - static_cast<int>(hp * area.height); };
        const auto ly = [&](int l) {
            return area.y + area.height - static_cast<int>(static_cast<double>(l) / top_level * area.height);
        };
        cv::line(img, {px(a.run_time), hy(a.hp)}, {px(b.run_time), hy(b.hp)}, {40, 40, 220}, 2, cv::LINE_AA);
        cv::line(img, {px(a.run_time), ly(a.level)}, {px(b.run_time), ly(a.level)}, {160, 60, 0}, 2, cv::LINE_AA);
        cv::line(img, {px(b.run_time), ly(a.level)}, {px(b.run_time), ly(b.level)}, {160, 60, 0}, 2, cv::LINE_AA);
    }
    for (const Moment& m : record.moments)
        if (m.kind == "death")
            cv::drawMarker(img, {px(m.run_time), area.y + area.height - 6}, {0, 0, 0}, cv::MARKER_TILTED_CROSS, 14, 2);
    chart_text(img, "x = death", {area.x, area.y + area.height + 70}, 0.45);
    return img;
}

}  // namespace brakken::play
