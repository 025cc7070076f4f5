#include "sim/draw.hpp"

#include <algorithm>
#include <cmath>

#include <opencv2/imgproc.hpp>

namespace brakken::sim {

void blit(cv::Mat& dst, const cv::Mat& sprite, cv::Point at, double opacity) {
    const cv::Rect area = cv::Rect(at, sprite.size()) & cv::Rect(0, 0, dst.cols, dst.rows);
    if (area.empty() || opacity <= 0.0) return;
    const int op = static_cast<int>(std::lround(std::clamp(opacity, 0.0, 1.0) * 256));
    for (int y = area.y; y < area.y + area.height; ++y) {
        const auto* s = sprite.ptr<cv::Vec4b>(y - at.y) + (area.x - at.x);
        auto* d = dst.ptr<cv::Vec3b>(y) + area.x;
        for (int x = 0; x < area.width; ++x, ++s, ++d) {
            const int a = ((*s)[3] * op) >> 8;
            if (a == 0) continue;
            if (a == 255) {  // opaque: the premultiplied colour is the colour
                *d = cv::Vec3b((*s)[0], (*s)[1], (*s)[2]);
                continue;
            }
            const int keep = 255 - a;
            for (int c = 0; c < 3; ++c) {
                // (t + 127) / 255 without the division: exact for every t up to 255 * 255.
                const int t = (*d)[c] * keep + 128;
                const int v = ((t + (t >> 8)) >> 8) + (((*s)[c] * op) >> 8);
                (*d)[c] = static_cast<uchar>(std::min(v, 255));
            }
        }
    }
}

void blit_centered(cv::Mat& dst, const cv::Mat& sprite, cv::Point center, double opacity) {
    blit(dst, sprite, {center.x - sprite.cols / 2, center.y - sprite.rows / 2}, opacity);
}

void fill_translucent(cv::Mat& dst, cv::Rect rect, const cv::Scalar& color, double alpha) {
    rect &= cv::Rect(0, 0, dst.cols, dst.rows);
    if (rect.empty()) return;
    cv::Mat roi = dst(rect);
    roi.convertTo(roi, -1, 1.0 - alpha, 0.0);
    roi += color * alpha;
}

void darken(cv::Mat& dst, double factor, const cv::Scalar& tint) {
    dst.convertTo(dst, -1, factor, 0.0);
    if (tint != cv::Scalar()) dst += tint;
}

void darken(cv::Mat& dst, cv::Rect rect, double factor, const cv::Scalar& tint) {
    rect &= cv::Rect(0, 0, dst.cols, dst.rows);
    if (rect.empty()) return;
    cv::Mat roi = dst(rect);
    darken(roi, factor, tint);
}

void vertical_gradient(cv::Mat& dst, cv::Rect rect, const cv::Scalar& top, const cv::Scalar& bottom) {
    rect &= cv::Rect(0, 0, dst.cols, dst.rows);
    for (int y = rect.y; y < rect.y + rect.height; ++y) {
        const double t = rect.height > 1 ? double(y - rect.y) / (rect.height - 1) : 0.0;
        const cv::Scalar c = top * (1.0 - t) + bottom * t;
        dst(cv::Rect(rect.x, y, rect.width, 1)).setTo(c);
    }
}

void rounded_rect(cv::Mat& dst, cv::Rect rect, int radius, const cv::Scalar& color, int thickness) {
    radius = std::max(0, std::min({radius, rect.width / 2, rect.height / 2}));
    const int x0 = rect.x, y0 = rect.y, x1 = rect.x + rect.width - 1, y1 = rect.y + rect.height - 1;
    if (thickness < 0) {
        cv::rectangle(dst, cv::Point(x0 + radius, y0), cv::Point(x1 - radius, y1), color, cv::FILLED);
        cv::rectangle(dst, cv::Point(x0, y0 + radius), cv::Point(x1, y1 - radius), color, cv::FILLED);
        if (radius > 0) {
            for (const cv::Point c : {cv::Point(x0 + radius, y0 + radius), cv::Point(x1 - radius, y0 + radius),
                                      cv::Point(x0 + radius, y1 - radius), cv::Point(x1 - radius, y1 - radius)}) {
                cv::circle(dst, c, radius, color, cv::FILLED, cv::LINE_8);
            }
        }
        return;
    }
    const int h = thickness / 2;
    cv::line(dst, {x0 + radius, y0 + h}, {x1 - radius, y0 + h}, color, thickness);
    cv::line(dst, {x0 + radius, y1 - h}, {x1 - radius, y1 - h}, color, thickness);
    cv::line(dst, {x0 + h, y0 + radius}, {x0 + h, y1 - radius}, color, thickness);
    cv::line(dst, {x1 - h, y0 + radius}, {x1 - h, y1 - radius}, color, thickness);
    if (radius > 0) {
        const cv::Size ax(radius - h, radius - h);
        cv::ellipse(dst, {x0 + radius, y0 + radius}, ax, 180, 0, 90, color, thickness);
        cv::ellipse(dst, {x1 - radius, y0 + radius}, ax, 270, 0, 90, color, thickness);
        cv::ellipse(dst, {x0 + radius, y1 - radius}, ax, 90, 0, 90, color, thickness);
        cv::ellipse(dst, {x1 - radius, y1 - radius}, ax, 0, 0, 90, color, thickness);
    }
}

void button(cv::Mat& dst, cv::Rect rect, const cv::Scalar& fill, const cv::Scalar& rim) {
    rounded_rect(dst, rect, 8, rim);
    const cv::Rect inner(rect.x + 3, rect.y + 3, rect.width - 6, rect.height - 6);
    rounded_rect(dst, inner, 6, fill);
    const cv::Scalar light = fill * 0.75 + cv::Scalar(255, 255, 255) * 0.25;
    rounded_rect(dst, cv::Rect(inner.x + 4, inner.y + 3, inner.width - 8, inner.height / 3), 4, light);
}

cv::Mat shrink_sprite(const cv::Mat& big, cv::Size size) {
    cv::Mat out;
    cv::resize(big, out, size, 0, 0, cv::INTER_AREA);
    return out;
}

cv::Mat outline_sprite(const cv::Mat& sprite, const cv::Scalar& color, int width) {
    cv::Mat alpha;
    cv::extractChannel(sprite, alpha, 3);
    cv::Mat grown;
    cv::dilate(alpha, grown, cv::getStructuringElement(cv::MORPH_ELLIPSE, cv::Size(2 * width + 1, 2 * width + 1)));
    cv::Mat out(sprite.size(), CV_8UC4);
    for (int y = 0; y < sprite.rows; ++y) {
        const auto* s = sprite.ptr<cv::Vec4b>(y);
        const uchar* g = grown.ptr<uchar>(y);
        auto* o = out.ptr<cv::Vec4b>(y);
        for (int x = 0; x < sprite.cols; ++x) {
            // The sprite lies over a rim layer of colour `color` and opacity `grown`.
            const int a = s[x][3];
            const int keep = 255 - a;
            for (int c = 0; c < 3; ++c) {
                const int rim = static_cast<int>(color[c]) * g[x] / 255;
                o[x][c] = static_cast<uchar>(std::min(255, s[x][c] + rim * keep / 255));
            }
            o[x][3] = static_cast<uchar>(std::min(255, a + g[x] * keep / 255));
        }
    }
    return out;
}

cv::Mat dim_sprite(const cv::Mat& sprite, double desaturate, double value) {
    cv::Mat out = sprite.clone();
    for (int y = 0; y < out.rows; ++y) {
        auto* p = out.ptr<cv::Vec4b>(y);
        for (int x = 0; x < out.cols; ++x) {
            const double grey = 0.114 * p[x][0] + 0.587 * p[x][1] + 0.299 * p[x][2];
            for (int c = 0; c < 3; ++c) {
                const double v = (p[x][c] * (1.0 - desaturate) + grey * desaturate) * value;
                p[x][c] = cv::saturate_cast<uchar>(v);
            }
        }
    }
    return out;
}

}  // namespace brakken::sim
