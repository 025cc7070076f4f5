#include "core/fft.hpp"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <map>
#include <memory>
#include <mutex>
#include <numbers>
#include <stdexcept>
#include <utility>

#include "core/fft_passes.hpp"

namespace brakken::core {

namespace {

bool good_length(int n) {
    for (const int p : {2, 3, 5})
        while (n % p == 0) n /= p;
    return n == 1;
}

// Radices for n, fours first: fewer passes over the data.
std::vector<int> radices(int n) {
    std::vector<int> out;
    while (n % 4 == 0) {
        out.push_back(4);
        n /= 4;
    }
    for (const int p : {2, 3, 5})
        while (n % p == 0) {
            out.push_back(p);
            n /= p;
        }
    if (n != 1) throw std::invalid_argument("fft length with a prime factor above 5");
    return out;
}

// Tiles of the transposes: a tile of both planes stays in the first-level cache.
constexpr int TILE = 32;

}  // namespace

int fft_length(int n) {
    n = std::max(n, 1);
    while (!good_length(n)) ++n;
    return n;
}

int fft_even_length(int n) {
    n = fft_length(n);
    while (n % 2 != 0) n = fft_length(n + 1);
    return n;
}

template <class T>
BatchedFft<T>::BatchedFft(int length) : n_(length) {
    if (length < 1) throw std::invalid_argument("fft length below 1");
    std::size_t s = 1;
    for (const int radix : radices(length)) {
        Pass pass;
        pass.radix = radix;
        const std::size_t l = static_cast<std::size_t>(length) / s;  // the sub-transforms' length
        pass.m = l / static_cast<std::size_t>(radix);
        pass.s = s;
        pass.twiddles.reserve(pass.m * 2 * static_cast<std::size_t>(radix - 1));
        for (std::size_t p = 0; p < pass.m; ++p)
            for (int k = 1; k < radix; ++k) {
                const double angle = -2.0 * std::numbers::pi * static_cast<double>(p * static_cast<std::size_t>(k)) / static_cast<double>(l);
                pass.twiddles.push_back(static_cast<T>(std::cos(angle)));
                pass.twiddles.push_back(static_cast<T>(std::sin(angle)));
            }
        passes_.push_back(std::move(pass));
        s *= static_cast<std::size_t>(radix);
    }
}

template <class T>
void BatchedFft<T>::run(const T* in_re, const T* in_im, std::size_t in_stride, T* out_re, T* out_im,
                        std::size_t out_stride, std::size_t batch, bool inverse) const {
    const std::size_t n = static_cast<std::size_t>(n_);
    constexpr std::size_t V = FFT_STRIP<T>;
    static const FftPassFn<T> pass_fn = fft_pass<T>();
    // A strip of V columns goes through every pass while it stays in the nearest caches; the
    // passes between the first and the last work in two buffers of the strip's width. A last
    // strip narrower than V is copied into a buffer of its own, padded with zeros.
    thread_local std::vector<T> buffers;
    if (buffers.size() < 6 * n * V) buffers.resize(6 * n * V);
    T* const a_re = buffers.data();
    T* const a_im = a_re + n * V;
    T* const b_re = a_im + n * V;
    T* const b_im = b_re + n * V;
    T* const c_re = b_im + n * V;
    T* const c_im = c_re + n * V;
    const std::size_t count = passes_.size();
    for (std::size_t b0 = 0; b0 < batch; b0 += V) {
        const std::size_t width = std::min(V, batch - b0);
        const T* from_re = in_re + b0;
        const T* from_im = in_im + b0;
        std::size_t from_stride = in_stride;
        if (width < V) {
            for (std::size_t y = 0; y < n; ++y) {
                std::fill(std::copy(from_re + y * in_stride, from_re + y * in_stride + width, c_re + y * V), c_re + (y + 1) * V, T(0));
                std::fill(std::copy(from_im + y * in_stride, from_im + y * in_stride + width, c_im + y * V), c_im + (y + 1) * V, T(0));
            }
            from_re = c_re;
            from_im = c_im;
            from_stride = V;
        }
        if (count == 0) {  // length 1
            for (std::size_t x = 0; x < width; ++x) {
                out_re[b0 + x] = from_re[x];
                out_im[b0 + x] = from_im[x];
            }
            continue;
        }
        for (std::size_t i = 0; i < count; ++i) {
            const bool last = i + 1 == count;
            const bool direct = last && width == V;
            T* to_re = direct ? out_re + b0 : (i % 2 == 0 ? a_re : b_re);
            T* to_im = direct ? out_im + b0 : (i % 2 == 0 ? a_im : b_im);
            const std::size_t to_stride = direct ? out_stride : V;
            const Pass& p = passes_[i];
            pass_fn(inverse, p.radix, p.m, p.s, from_re, from_im, from_stride, to_re, to_im, to_stride, p.twiddles.data());
            from_re = to_re;
            from_im = to_im;
            from_stride = to_stride;
        }
        if (width < V)
            for (std::size_t y = 0; y < n; ++y) {
                std::copy(from_re + y * V, from_re + y * V + width, out_re + y * out_stride + b0);
                std::copy(from_im + y * V, from_im + y * V + width, out_im + y * out_stride + b0);
            }
    }
}

template <class T>
void FftScratch<T>::reserve(std::size_t n) {
    if (n <= size_) return;
    size_ = n;
    buf_.assign(6 * n, T(0));
}

template <class T>
RealFft2d<T>::RealFft2d(int height, int width) : h_(height), w_(width), rows_fft_(height), cols_fft_(width) {
    if (width % 2 != 0) throw std::invalid_argument("real 2-D fft of odd width");
}

template <class T>
void RealFft2d<T>::forward(const T* in, std::size_t in_stride, T* spec_re, T* spec_im, FftScratch<T>& scratch) const {
    const std::size_t h = static_cast<std::size_t>(h_), half = static_cast<std::size_t>(w_ / 2);
    const std::size_t hc = static_cast<std::size_t>(spectrum_cols());
    scratch.reserve(spectrum_size());
    T* xr = scratch.plane(0);
    T* xi = scratch.plane(1);
    T* yr = scratch.plane(2);
    T* yi = scratch.plane(3);

    // Down the columns, two real columns per complex one: the left half as real parts, the right
    // half as imaginary parts. The spectrum's planes serve as the passes' spare buffer.
    rows_fft_.run(in, in + half, in_stride, xr, xi, half, half, false);

    // Apart again (z = a + i b: A = (Z(k) + conj Z(-k)) / 2, B = (Z(k) - conj Z(-k)) / 2i) and
    // transposed, frequency ky along the rows.
    for (std::size_t k0 = 0; k0 < hc; k0 += TILE) {
        const std::size_t k1 = std::min(hc, k0 + TILE);
        for (std::size_t x0 = 0; x0 < half; x0 += TILE) {
            const std::size_t x1 = std::min(half, x0 + TILE);
            for (std::size_t x = x0; x < x1; ++x) {
                T* ar = yr + x * hc;
                T* ai = yi + x * hc;
                T* br = yr + (x + half) * hc;
                T* bi = yi + (x + half) * hc;
                for (std::size_t k = k0; k < k1; ++k) {
                    const std::size_t mirror = k == 0 ? 0 : h - k;
                    const T a = xr[k * half + x], b = xi[k * half + x];
                    const T c = xr[mirror * half + x], d = xi[mirror * half + x];
                    ar[k] = T(0.5) * (a + c);
                    ai[k] = T(0.5) * (b - d);
                    br[k] = T(0.5) * (b + d);
                    bi[k] = T(0.5) * (c - a);
                }
            }
        }
    }

    // Across, every ky at once.
    cols_fft_.run(yr, yi, hc, spec_re, spec_im, hc, hc, false);
}

template <class T>
void RealFft2d<T>::inverse(const T* spec_re, const T* spec_im, T* out, std::size_t out_stride, int rows, int cols,
                           T scale, FftScratch<T>& scratch) const {
    const std::size_t h = static_cast<std::size_t>(h_);
    const std::size_t hc = static_cast<std::size_t>(spectrum_cols());
    rows = std::clamp(rows, 0, h_);
    cols = std::clamp(cols, 0, w_);
    if (rows == 0 || cols == 0) return;
    scratch.reserve(spectrum_size());
    T* xr = scratch.plane(0);
    T* xi = scratch.plane(1);
    T* yr = scratch.plane(2);
    T* yi = scratch.plane(3);
    T* zr = scratch.plane(4);
    T* zi = scratch.plane(5);

    // Across: row x now holds the vertical spectrum of column x.
    cols_fft_.run(spec_re, spec_im, hc, xr, xi, hc, hc, true);

    // Columns x and x + pair go down together, as the real and the imaginary part of one
    // complex column; only the columns asked for are taken.
    const std::size_t pair = static_cast<std::size_t>(cols + 1) / 2;
    for (std::size_t x0 = 0; x0 < pair; x0 += TILE) {
        const std::size_t x1 = std::min(pair, x0 + TILE);
        for (std::size_t k0 = 0; k0 < h; k0 += TILE) {
            const std::size_t k1 = std::min(h, k0 + TILE);
            for (std::size_t k = k0; k < k1; ++k) {
                // Above h / 2 the vertical spectrum is the conjugate of its mirror.
                const bool upper = k >= hc;
                const std::size_t at = upper ? h - k : k;
                const T sign = upper ? T(-1) : T(1);
                T* zr_row = zr + k * pair;
                T* zi_row = zi + k * pair;
                for (std::size_t x = x0; x < x1; ++x) {
                    const T ar = xr[x * hc + at], ai = sign * xi[x * hc + at];
                    const T br = xr[(x + pair) * hc + at], bi = sign * xi[(x + pair) * hc + at];
                    zr_row[x] = ar - bi;
                    zi_row[x] = ai + br;
                }
            }
        }
    }

    rows_fft_.run(zr, zi, pair, yr, yi, pair, pair, true);

    const std::size_t width = static_cast<std::size_t>(cols);
    for (std::size_t y = 0; y < static_cast<std::size_t>(rows); ++y) {
        T* o = out + y * out_stride;
        const T* re = yr + y * pair;
        const T* im = yi + y * pair;
        for (std::size_t x = 0; x < pair; ++x) o[x] = scale * re[x];
        for (std::size_t x = pair; x < width; ++x) o[x] = scale * im[x - pair];
    }
}

template <class T>
const RealFft2d<T>& real_fft_plan(int height, int width) {
    static std::mutex mutex;
    static std::map<std::pair<int, int>, std::unique_ptr<const RealFft2d<T>>> plans;
    std::lock_guard lock(mutex);
    auto& plan = plans[{height, width}];
    if (!plan) plan = std::make_unique<const RealFft2d<T>>(height, width);
    return *plan;
}

template class BatchedFft<float>;
template class BatchedFft<double>;
template class FftScratch<float>;
template class FftScratch<double>;
template class RealFft2d<float>;
template class RealFft2d<double>;
template const RealFft2d<float>& real_fft_plan<float>(int, int);
template const RealFft2d<double>& real_fft_plan<double>(int, int);

template <>
FftPassFn<float> fft_pass<float>() {
    return &fft_generic::run_pass<float>;
}
template <>
FftPassFn<double> fft_pass<double>() {
    return &fft_generic::run_pass<double>;
}

}  // namespace brakken::core
