/*
 * Draws hard-edged shapes on an enlarged canvas and shrinks the result into a sprite. The basic
 * shapes turn sprite coordinates into canvas pixels through u and pt, and the compound ones are
 * built from the basic ones in sprite coordinates. Colours overwrite what lies beneath instead of
 * blending, so the order of calls decides what shows. The finishing step comes last, since the
 * outline has to follow the shrunken silhouette.
 */
#include "sim/icon_pen.hpp"

#include <cmath>
#include <numbers>
#include <vector>

#include <opencv2/imgproc.hpp>

#include "sim/draw.hpp"

namespace brakken::sim {

namespace {
// Rounds to the nearest canvas pixel, a quarter of a sprite pixel: 2.3 becomes 9, which is 2.25 in
// the sprite.
int u(double v) { return static_cast<int>(std::lround(v * Pen::S)); }
cv::Point pt(double x, double y) { return {u(x), u(y)}; }
constexpr double DEG = std::numbers::pi / 180.0;
}  // namespace

// The height goes first because cv::Mat takes rows before columns.
Pen::Pen(int w, int h) : canvas(h * S, w * S, CV_8UC4, cv::Scalar(0, 0, 0, 0)) {}

void Pen::disc(double x, double y, double r, const cv::Scalar& col) {
    cv::circle(canvas, pt(x, y), u(r), col, cv::FILLED, cv::LINE_8);
}

// The radii are half axes; the angle is in degrees and turns clockwise, as y points down.
void Pen::ellipse(double x, double y, double rx, double ry, double angle, const cv::Scalar& col) {
    cv::ellipse(canvas, pt(x, y), cv::Size(u(rx), u(ry)), angle, 0, 360, col, cv::FILLED, cv::LINE_8);
}

// The stroke is centred on r: radius 10 and width 4 cover the distances from 8 to 12.
void Pen::ring(double x, double y, double r, double width, const cv::Scalar& col) {
    cv::circle(canvas, pt(x, y), u(r), col, u(width), cv::LINE_8);
}

// Angles are in degrees from the right, clockwise on the screen, so 90 points down.
void Pen::arc(double x, double y, double r, double from_deg, double to_deg, double width, const cv::Scalar& col) {
    cv::ellipse(canvas, pt(x, y), cv::Size(u(r), u(r)), 0, from_deg, to_deg, col, u(width), cv::LINE_8);
}

void Pen::rect(double x0, double y0, double x1, double y1, const cv::Scalar& col) {
    // OpenCV fills both corners inclusively, so the far one is pulled back by one canvas pixel: 0
    // to 2 fills canvas pixels 0 to 7, and rectangles that share an edge do not overlap.
    cv::rectangle(canvas, pt(x0, y0), pt(x1, y1) - cv::Point(1, 1), col, cv::FILLED, cv::LINE_8);
}

void Pen::line(double x0, double y0, double x1, double y1, double width, const cv::Scalar& col) {
    cv::line(canvas, pt(x0, y0), pt(x1, y1), col, u(width), cv::LINE_8);
}

// The outline closes itself from the last point to the first and may be concave, as the bolt's is.
void Pen::poly(std::initializer_list<std::pair<double, double>> pts, const cv::Scalar& col) {
    std::vector<cv::Point> v;
    for (const auto& [x, y] : pts) v.push_back(pt(x, y));
    cv::fillPoly(canvas, std::vector<std::vector<cv::Point>>{v}, col, cv::LINE_8);
}

void Pen::star(double x, double y, double r_out, double r_in, int points, double rot_deg, const cv::Scalar& col) {
    std::vector<cv::Point> v;
    for (int i = 0; i < 2 * points; ++i) {
        const double r = i % 2 == 0 ? r_out : r_in;
        // Outer and inner corners alternate at equal angles, 36 degrees apart for five points; the
        // -90 turns the first tip straight up when rot_deg is 0.
        const double a = (rot_deg - 90.0) * DEG + i * std::numbers::pi / points;
        v.push_back(pt(x + r * std::cos(a), y + r * std::sin(a)));
    }
    cv::fillPoly(canvas, std::vector<std::vector<cv::Point>>{v}, col, cv::LINE_8);
}

// Two overlapping discs make the lobes and a triangle the point. Size 10 gives radius 3, centres
// 2.85 to either side and a tip 6.2 below y.
void Pen::heart(double x, double y, double size, const cv::Scalar& col) {
    const double r = size * 0.3;
    disc(x - r * 0.95, y - r * 0.4, r, col);
    disc(x + r * 0.95, y - r * 0.4, r, col);
    poly({{x - r * 1.9, y - r * 0.1}, {x + r * 1.9, y - r * 0.1}, {x, y + size * 0.62}}, col);
}

// Each layer is an ellipse topped by a triangle. The outer layer must be drawn first or it would
// cover the inner one.
void Pen::flame(double x, double y, double size, const cv::Scalar& outer, const cv::Scalar& inner) {
    ellipse(x, y + size * 0.18, size * 0.32, size * 0.34, 0, outer);
    poly({{x - size * 0.31, y + size * 0.12}, {x, y - size * 0.62}, {x + size * 0.31, y + size * 0.12}}, outer);
    ellipse(x, y + size * 0.26, size * 0.17, size * 0.2, 0, inner);
    poly({{x - size * 0.16, y + size * 0.22}, {x + size * 0.02, y - size * 0.22}, {x + size * 0.16, y + size * 0.22}}, inner);
}

void Pen::drop(double x, double y, double size, const cv::Scalar& col) {
    disc(x, y + size * 0.2, size * 0.32, col);
    poly({{x - size * 0.3, y + size * 0.1}, {x, y - size * 0.5}, {x + size * 0.3, y + size * 0.1}}, col);
}

// Length and width are full extents, hence the halving into half axes.
void Pen::leaf(double x, double y, double length, double width, double angle_deg, const cv::Scalar& col) {
    ellipse(x, y, length / 2, width / 2, angle_deg, col);
}

void Pen::bolt(double x, double y, double size, const cv::Scalar& col) {
    const double s = size;
    poly({{x + 0.10 * s, y - 0.50 * s}, {x - 0.28 * s, y + 0.06 * s}, {x - 0.02 * s, y + 0.06 * s},
          {x - 0.12 * s, y + 0.50 * s}, {x + 0.28 * s, y - 0.08 * s}, {x + 0.02 * s, y - 0.08 * s}},
         col);
}

void Pen::blade(double x0, double y0, double x1, double y1, double width, const cv::Scalar& steel,
                const cv::Scalar& hilt) {
    // From the pommel (x0, y0) to the tip (x1, y1); the grip takes the first quarter.
    const double gx = x0 + (x1 - x0) * 0.25, gy = y0 + (y1 - y0) * 0.25;
    const double dx = x1 - x0, dy = y1 - y0, len = std::hypot(dx, dy);
    // The blade's normal, scaled to length `width`, so the factors below are fractions of the
    // width. The two ends must differ, because len is the divisor.
    const double nx = -dy / len * width, ny = dx / len * width;
    poly({{gx + nx * 0.5, gy + ny * 0.5}, {x1 - dx * 0.1 + nx * 0.5, y1 - dy * 0.1 + ny * 0.5}, {x1, y1},
          {x1 - dx * 0.1 - nx * 0.5, y1 - dy * 0.1 - ny * 0.5}, {gx - nx * 0.5, gy - ny * 0.5}},
         steel);
    // The guard and grip are painted after the steel so that they cover its base. With width 4 the
    // guard is 8.8 long and the blade 4 across.
    line(gx + nx * 1.1, gy + ny * 1.1, gx - nx * 1.1, gy - ny * 1.1, width * 0.45, hilt);
    line(x0, y0, gx, gy, width * 0.5, hilt);
}

void Pen::bird(double x, double y, double size, bool facing_right, const cv::Scalar& body, const cv::Scalar& wing) {
    // Every horizontal offset is multiplied by f, so facing left is an exact mirror about x.
    const double f = facing_right ? 1.0 : -1.0, s = size;
    ellipse(x, y, s * 0.36, s * 0.2, 0, body);
    disc(x + f * s * 0.34, y - s * 0.12, s * 0.14, body);
    poly({{x + f * s * 0.46, y - s * 0.14}, {x + f * s * 0.62, y - s * 0.08}, {x + f * s * 0.46, y - s * 0.04}},
         c(240, 170, 40));
    poly({{x - f * s * 0.1, y - s * 0.05}, {x - f * s * 0.35, y - s * 0.55}, {x + f * s * 0.15, y - s * 0.1}}, wing);
    poly({{x - f * s * 0.3, y}, {x - f * s * 0.62, y - s * 0.12}, {x - f * s * 0.58, y + s * 0.12}}, body);
}

void Pen::gem(double x, double y, double size, const cv::Scalar& col) {
    const double s = size / 2;
    poly({{x, y - s}, {x + s * 0.8, y - s * 0.2}, {x, y + s}, {x - s * 0.8, y - s * 0.2}}, col);
    // Halfway to white in each channel; an opaque colour stays opaque, as 127.5 + 127.5 = 255.
    const cv::Scalar light = col * 0.5 + cv::Scalar(255, 255, 255, 255) * 0.5;
    poly({{x, y - s}, {x + s * 0.35, y - s * 0.2}, {x, y + s * 0.1}, {x - s * 0.35, y - s * 0.2}}, light);
}

cv::Mat Pen::finish(int outline) const {
    // Shrinking comes before outlining so that the outline is measured in sprite pixels; an
    // outline of 0 or less leaves it out.
    const cv::Mat small = shrink_sprite(canvas, cv::Size(canvas.cols / S, canvas.rows / S));
    return outline > 0 ? outline_sprite(small, cv::Scalar(28, 18, 22), outline) : small;
}

}  // namespace brakken::sim
