#pragma once
// A small vector pen for the art of items and sprites: shapes are given in the sprite's own
// pixels and drawn four times larger on a transparent canvas, which is then shrunk (smooth
// edges without anti-aliasing that could differ between library versions).

#include <initializer_list>
#include <utility>

#include <opencv2/core.hpp>

namespace brakken::sim {

struct Pen {
    static constexpr int S = 4;
    cv::Mat canvas;  // (w S) x (h S), CV_8UC4, transparent

    explicit Pen(int w = 48, int h = 48);
    static cv::Scalar c(int r, int g, int b) { return cv::Scalar(b, g, r, 255); }

    void disc(double x, double y, double r, const cv::Scalar& col);
    void ellipse(double x, double y, double rx, double ry, double angle, const cv::Scalar& col);
    void ring(double x, double y, double r, double width, const cv::Scalar& col);
    void arc(double x, double y, double r, double from_deg, double to_deg, double width, const cv::Scalar& col);
    void rect(double x0, double y0, double x1, double y1, const cv::Scalar& col);
    void line(double x0, double y0, double x1, double y1, double width, const cv::Scalar& col);
    void poly(std::initializer_list<std::pair<double, double>> pts, const cv::Scalar& col);
    void star(double x, double y, double r_out, double r_in, int points, double rot_deg, const cv::Scalar& col);
    // Compound shapes used by several items.
    void heart(double x, double y, double size, const cv::Scalar& col);
    void flame(double x, double y, double size, const cv::Scalar& outer, const cv::Scalar& inner);
    void drop(double x, double y, double size, const cv::Scalar& col);
    void leaf(double x, double y, double length, double width, double angle_deg, const cv::Scalar& col);
    void bolt(double x, double y, double size, const cv::Scalar& col);
    void blade(double x0, double y0, double x1, double y1, double width, const cv::Scalar& steel, const cv::Scalar& hilt);
    void bird(double x, double y, double size, bool facing_right, const cv::Scalar& body, const cv::Scalar& wing);
    void gem(double x, double y, double size, const cv::Scalar& col);

    // The finished sprite: shrunk to w x h, premultiplied, with a dark outline of `outline` pixels.
    cv::Mat finish(int outline = 1) const;
};

}  // namespace brakken::sim
