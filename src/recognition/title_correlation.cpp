/*
 * Scores a title at its placements in a window by multiplying spectra rather than sliding pixels.
 * Preparation runs once per title and window size and leaves the spectra and the norm. Each search
 * then transforms the window, sums the three channel products, inverts that sum once and divides
 * by local energies read from integral images. Searches share buffers only within a thread, and a
 * prepared title is read, not changed.
 */
#include "recognition/title_correlation.hpp"

#include <cfloat>
#include <cmath>
#include <vector>

#include <opencv2/core.hpp>

namespace brakken::perceive {

namespace {

// Per-thread buffers; they are sized by the largest title seen and then kept.
struct Scratch {
    cv::Mat plane;     // one channel of the window, padded to the transform size
    cv::Mat spectrum;  // its transform
    cv::Mat product;
    cv::Mat sum;       // sum over the channels of window spectrum x conjugate title spectrum
    cv::Mat correlation;
    std::vector<double> s1, s2;  // integral images of the window (values and squares), per channel
};

Scratch& scratch() {
    thread_local Scratch s;
    return s;
}

}  // namespace

PreparedTitle _prepare_title(const cv::Mat& title_bgr, cv::Size window_size) {
    PreparedTitle p;
    p.template_size = title_bgr.size();
    p.window_size = window_size;
    // Sizes are rounded up to ones OpenCV transforms quickly, for example 97 to 100. Being at
    // least the window size, they keep the placements from wrapping round the edge.
    p.dft_size = {cv::getOptimalDFTSize(window_size.width), cv::getOptimalDFTSize(window_size.height)};
    const cv::Scalar mean = cv::mean(title_bgr);
    double energy = 0.0;
    for (int c = 0; c < 3; ++c) {
        cv::Mat plane(p.dft_size, CV_32F, cv::Scalar(0));
        for (int y = 0; y < title_bgr.rows; ++y) {
            const cv::Vec3b* in = title_bgr.ptr<cv::Vec3b>(y);
            float* out = plane.ptr<float>(y);
            for (int x = 0; x < title_bgr.cols; ++x) {
                // With its channel mean removed the title sums to zero, so a constant added to the
                // window changes nothing in the product and the window's own mean need not be
                // subtracted.
                const double d = in[x][c] - mean[c];
                out[x] = static_cast<float>(d);
                energy += d * d;
            }
        }
        cv::dft(plane, p.spectra[static_cast<std::size_t>(c)], 0, title_bgr.rows);
    }
    p.norm = std::sqrt(energy);
    return p;
}

BestScore _best_correlation(const cv::Mat& window_rgb, const PreparedTitle& title) {
    Scratch& s = scratch();
    const int W = window_rgb.cols, H = window_rgb.rows;
    const int tw = title.template_size.width, th = title.template_size.height;
    const int out_w = W - tw + 1, out_h = H - th + 1;

    // A flat title correlates with anything, as in matchTemplate.
    if (title.norm < DBL_EPSILON) return {1.0, {0, 0}};

    const std::size_t plane_size = static_cast<std::size_t>(W + 1) * static_cast<std::size_t>(H + 1);
    // Resizing keeps old values, so the zero top row and left column of each integral image are
    // written again below.
    s.s1.resize(plane_size * 3);
    s.s2.resize(plane_size * 3);
    s.plane.create(title.dft_size, CV_32F);
    s.sum.create(title.dft_size, CV_32F);
    s.sum.setTo(0);

    for (int c = 0; c < 3; ++c) {
        const int rgb_channel = 2 - c;  // the spectra are in blue-green-red order
        double* s1 = s.s1.data() + plane_size * static_cast<std::size_t>(c);
        double* s2 = s.s2.data() + plane_size * static_cast<std::size_t>(c);
        std::fill(s1, s1 + W + 1, 0.0);
        std::fill(s2, s2 + W + 1, 0.0);
        s.plane.setTo(0);
        for (int y = 0; y < H; ++y) {
            const cv::Vec3b* in = window_rgb.ptr<cv::Vec3b>(y);
            float* out = s.plane.ptr<float>(y);
            double* r1 = s1 + static_cast<std::size_t>(y + 1) * static_cast<std::size_t>(W + 1);
            double* r2 = s2 + static_cast<std::size_t>(y + 1) * static_cast<std::size_t>(W + 1);
            const double* u1 = r1 - (W + 1);
            const double* u2 = r2 - (W + 1);
            double row1 = 0.0, row2 = 0.0;
            r1[0] = r2[0] = 0.0;
            for (int x = 0; x < W; ++x) {
                const int v = in[x][rgb_channel];
                out[x] = static_cast<float>(v);
                row1 += v;
                row2 += static_cast<double>(v) * v;
                r1[x + 1] = u1[x + 1] + row1;
                r2[x + 1] = u2[x + 1] + row2;
            }
        }
        cv::dft(s.plane, s.spectrum, 0, H);
        // Conjugating the title's spectrum gives correlation; a plain product would give
        // convolution, with the title flipped.
        cv::mulSpectrums(s.spectrum, title.spectra[static_cast<std::size_t>(c)], s.product, 0, true);
        cv::add(s.sum, s.product, s.sum);
    }
    // One inverse serves all three channels because the transform is linear. Only the first out_h
    // rows are asked for, so later rows must not be read.
    cv::dft(s.sum, s.correlation, cv::DFT_INVERSE | cv::DFT_SCALE | cv::DFT_REAL_OUTPUT, out_h);

    // Normalise as matchTemplate does, keeping its treatment of nearly flat windows.
    const double n = static_cast<double>(tw) * th;
    BestScore best{-DBL_MAX, {0, 0}};
    for (int y = 0; y < out_h; ++y) {
        const float* num_row = s.correlation.ptr<float>(y);
        for (int x = 0; x < out_w; ++x) {
            double energy = 0.0;
            for (int c = 0; c < 3; ++c) {
                const double* s1 = s.s1.data() + plane_size * static_cast<std::size_t>(c);
                const double* s2 = s.s2.data() + plane_size * static_cast<std::size_t>(c);
                const auto at = [&](const double* t, int yy, int xx) { return t[static_cast<std::size_t>(yy) * static_cast<std::size_t>(W + 1) + static_cast<std::size_t>(xx)]; };
                const double sum1 = at(s1, y + th, x + tw) - at(s1, y, x + tw) - at(s1, y + th, x) + at(s1, y, x);
                const double sum2 = at(s2, y + th, x + tw) - at(s2, y, x + tw) - at(s2, y + th, x) + at(s2, y, x);
                // Squared deviation from the channel mean: two pixels of 10 and 20 have sums 30
                // and 500, and 500 - 900 / 2 = 50, which is 25 + 25.
                energy += sum2 - sum1 * sum1 / n;
            }
            // Rounding can push the energy of a flat window slightly below zero, where the square
            // root is undefined.
            const double t = std::sqrt(std::max(energy, 0.0)) * title.norm;
            // A ratio just past 1 is put down to rounding and becomes 1 or -1; from 1.125 on, or
            // with t at zero, the score is 0.
            double num = num_row[x];
            if (std::fabs(num) < t)
                num /= t;
            else if (std::fabs(num) < t * 1.125)
                num = num > 0 ? 1 : -1;
            else
                num = 0;
            // The strict comparison keeps the first of equal scores in row order.
            if (num > best.score) best = {num, {x, y}};
        }
    }
    return best;
}

}  // namespace brakken::perceive
