#pragma once
// Drawing helpers shared by the screens. Sprites are premultiplied blue-green-red-alpha pictures
// (CV_8UC4), so scaling them with area interpolation keeps their edges clean.

#include <opencv2/core.hpp>

namespace brakken::sim {

// Colours are written red, green, blue (as one reads them) and stored blue-green-red.
inline cv::Scalar rgb(int r, int g, int b) { return cv::Scalar(b, g, r); }

// Lays a premultiplied sprite over `dst` (CV_8UC3) with its top-left corner at `at`, clipped.
void blit(cv::Mat& dst, const cv::Mat& sprite, cv::Point at, double opacity = 1.0);
void blit_centered(cv::Mat& dst, const cv::Mat& sprite, cv::Point center, double opacity = 1.0);

// A translucent fill: dst = dst * (1 - alpha) + color * alpha, clipped to the picture.
void fill_translucent(cv::Mat& dst, cv::Rect rect, const cv::Scalar& color, double alpha);
// Multiplies every channel by `factor` and adds `tint` (per channel, blue-green-red).
void darken(cv::Mat& dst, double factor, const cv::Scalar& tint = cv::Scalar());
void darken(cv::Mat& dst, cv::Rect rect, double factor, const cv::Scalar& tint = cv::Scalar());

// A vertical gradient from `top` to `bottom` over `rect`.
void vertical_gradient(cv::Mat& dst, cv::Rect rect, const cv::Scalar& top, const cv::Scalar& bottom);

// Rectangles with rounded corners; `thickness` < 0 fills.
void rounded_rect(cv::Mat& dst, cv::Rect rect, int radius, const cv::Scalar& color, int thickness = -1);

// A button: rounded fill, a lighter top half, a dark rim.
void button(cv::Mat& dst, cv::Rect rect, const cv::Scalar& fill, const cv::Scalar& rim);

// Sprite making: a premultiplied sprite from a picture drawn at `supersample` times the size on
// a transparent canvas (alpha 0), shrunk with area interpolation.
cv::Mat shrink_sprite(const cv::Mat& big, cv::Size size);
// Adds a rim of `width` pixels of `color` around the sprite's opaque shape.
cv::Mat outline_sprite(const cv::Mat& sprite, const cv::Scalar& color, int width = 1);
// The same sprite with its colours pulled towards grey by `desaturate` (0..1) and scaled by `value`.
cv::Mat dim_sprite(const cv::Mat& sprite, double desaturate, double value);

}  // namespace brakken::sim
