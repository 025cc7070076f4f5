#pragma once
// The correlation spectrum summed over three channels, F x conj(G) per frequency, in the packed
// layout of a real two-dimensional transform of even width and height: the first and last
// columns pack their values down the column (real at the first and last rows, pairs between),
// every other column holds (real, imaginary) pairs along the row.

#include <array>
#include <vector>

#include <opencv2/core.hpp>

namespace brakken::fast_match {

// Transform length for n samples: padding to the picture's own size is enough, as the windows
// that matter never wrap around. Even lengths keep the packed layout regular, and they
// transform faster here than odd ones.
inline int transform_length(int n) {
    int size = cv::getOptimalDFTSize(n);
    while (size % 2 != 0) size = cv::getOptimalDFTSize(size + 1);
    return size;
}

inline cv::Size transform_size(cv::Size picture) {
    return {transform_length(picture.width), transform_length(picture.height)};
}

// The spectrum of a single-channel plane (float or double) zero-padded to `dft_size`.
inline cv::Mat padded_spectrum(const cv::Mat& plane, cv::Size dft_size) {
    cv::Mat padded = cv::Mat::zeros(dft_size, plane.type());
    plane.copyTo(padded(cv::Rect(0, 0, plane.cols, plane.rows)));
    cv::Mat spectrum;
    cv::dft(padded, spectrum, 0, plane.rows);
    return spectrum;
}

// The first and last columns; `T` is float or double.
template <class T, class Planes>
void correlation_spectrum_edges(const Planes& f, const Planes& g, cv::Mat& out) {
    const int rows = out.rows, cols = out.cols;
    for (const int x : {0, cols - 1}) {
        const auto at = [x](const cv::Mat& m, int y) { return m.at<T>(y, x); };
        const auto real = [&](int y) {
            out.at<T>(y, x) = at(f[0], y) * at(g[0], y) + at(f[1], y) * at(g[1], y) + at(f[2], y) * at(g[2], y);
        };
        real(0);
        real(rows - 1);
        for (int y = 1; y < rows - 1; y += 2) {
            T re = 0, im = 0;
            for (std::size_t c = 0; c < 3; ++c) {
                const T a = at(f[c], y), b = at(f[c], y + 1), cr = at(g[c], y), ci = at(g[c], y + 1);
                re += a * cr + b * ci;
                im += b * cr - a * ci;
            }
            out.at<T>(y, x) = re;
            out.at<T>(y + 1, x) = im;
        }
    }
}

// The pairs of one row from column 1, from `first_pair` on, without vector instructions.
template <class T>
void correlation_spectrum_pairs(const std::array<const T*, 3>& f, const std::array<const T*, 3>& g, T* out,
                                int first_pair, int pairs) {
    for (int k = first_pair; k < pairs; ++k) {
        const int x = 1 + 2 * k;
        T re = 0, im = 0;
        for (std::size_t c = 0; c < 3; ++c) {
            re += f[c][x] * g[c][x] + f[c][x + 1] * g[c][x + 1];
            im += f[c][x + 1] * g[c][x] - f[c][x] * g[c][x + 1];
        }
        out[x] = re;
        out[x + 1] = im;
    }
}

}  // namespace brakken::fast_match
