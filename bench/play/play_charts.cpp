#include "play/play_charts.hpp"

#include <algorithm>
#include <optional>

#include <fmt/format.h>
#include <opencv2/imgproc.hpp>

#include "play/chart_parts.hpp"
#include "play/play_stats.hpp"

namespace brakken::play {

namespace {

cv::Scalar player_colour(Player p) {
    switch (p) {
        case Player::Brakken: return {60, 160, 40};
        case Player::RandomBuild: return {30, 130, 235};
        case Player::Random: return {200, 110, 30};
        case Player::Circle: return {170, 60, 160};
        case Player::Still: return {140, 140, 140};
    }
    return {0, 0, 0};
}

void legend(cv::Mat& img, const std::vector<Player>& players, cv::Point at) {
    for (Player p : players) {
        cv::line(img, {at.x, at.y - 5}, {at.x + 24, at.y - 5}, player_colour(p), 3, cv::LINE_AA);
        text(img, player_name(p), {at.x + 30, at.y}, 0.5);
        at.x += 190;
    }
}

// A curve over the seconds of `values` (value top at the panel's top), broken where a value is absent.
void curve(cv::Mat& img, cv::Rect area, const std::vector<std::optional<double>>& values, double top,
           cv::Scalar colour) {
    const double t_end = static_cast<double>(std::max<std::size_t>(values.size(), 2) - 1);
    const auto px = [&](std::size_t t) { return area.x + static_cast<int>(static_cast<double>(t) / t_end * area.width); };
    const auto py = [&](double v) { return area.y + area.height - static_cast<int>(std::min(v, top) / top * area.height); };
    for (std::size_t t = 1; t < values.size(); ++t) {
        if (!values[t - 1] || !values[t]) continue;
        // Steps, not slopes: a level or a share changes at an instant.
        cv::line(img, {px(t - 1), py(*values[t - 1])}, {px(t), py(*values[t - 1])}, colour, 2, cv::LINE_AA);
        cv::line(img, {px(t), py(*values[t - 1])}, {px(t), py(*values[t])}, colour, 2, cv::LINE_AA);
    }
}

}  // namespace

cv::Mat survival_chart(const std::vector<PlayRecord>& records, double stage_seconds) {
    cv::Mat img(560, 1200, CV_8UC3, cv::Scalar(255, 255, 255));
    const cv::Rect area(80, 80, 1080, 380);
    text(img, "Runs still going over run time (share of each player's runs)", {80, 30}, 0.65);
    value_axis(img, area, 100.0, 20.0, "alive %");
    time_axis(img, area, stage_seconds);
    const std::vector<Player> players = players_in(records);
    for (Player p : players) {
        const TimeCurves c = curves_of(p, records, stage_seconds);
        std::vector<std::optional<double>> alive(c.alive.begin(), c.alive.end());
        for (auto& v : alive) *v *= 100.0;
        curve(img, area, alive, 100.0, player_colour(p));
    }
    legend(img, players, {80, 545});
    return img;
}

cv::Mat hp_level_over_time(const std::vector<PlayRecord>& records, double stage_seconds) {
    cv::Mat img(900, 1200, CV_8UC3, cv::Scalar(255, 255, 255));
    const cv::Rect upper(80, 80, 1080, 300);
    const cv::Rect lower(80, 480, 1080, 300);
    text(img, "Among the runs still going: mean HP (upper) and median level (lower) over run time", {80, 30},
               0.65);
    const std::vector<Player> players = players_in(records);
    std::vector<TimeCurves> curves;
    double top_level = 5.0;
    for (Player p : players) {
        curves.push_back(curves_of(p, records, stage_seconds));
        for (const auto& l : curves.back().median_level)
            if (l) top_level = std::max(top_level, *l + 1.0);
    }
    const double level_step = nice_step(top_level);
    top_level = std::ceil(top_level / level_step) * level_step;
    value_axis(img, upper, 100.0, 20.0, "HP %");
    time_axis(img, upper, stage_seconds);
    value_axis(img, lower, top_level, level_step, "level");
    time_axis(img, lower, stage_seconds);
    for (std::size_t i = 0; i < players.size(); ++i) {
        std::vector<std::optional<double>> hp = curves[i].mean_hp;
        for (auto& v : hp)
            if (v) *v *= 100.0;
        curve(img, upper, hp, 100.0, player_colour(players[i]));
        curve(img, lower, curves[i].median_level, top_level, player_colour(players[i]));
    }
    legend(img, players, {80, 880});
    return img;
}

}  // namespace brakken::play
