/*
 * Computes complex Fourier transforms of many columns at once, for lengths made of the factors 2,
 * 3 and 5, and builds real 2-D transforms from them. Forward, two real columns travel as one
 * complex column: they are transformed downwards, taken apart by symmetry, then transformed
 * across. The spectrum is stored turned, with horizontal frequencies as rows and vertical ones,
 * about half of them, as columns. The inverse runs the same steps backwards. Plans are constant
 * after construction and may be shared; the working memory is the caller's FftScratch, which calls
 * running at the same time must not share.
 */
#include "core/fft.hpp"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <map>
#include <memory>
#include <mutex>
#include <numbers>
#include <stdexcept>
#include <utility>

#include "core/fft_kernels.hpp"
#include "core/vector_code.hpp"

#include <opencv2/core/utility.hpp>

namespace brakken::core {

namespace {

// n must be above 0, as 0 would divide for ever. 360 comes down to 1 and is good; 14 stops at 7
// and is not.
bool good_length(int n) {
    for (const int p : {2, 3, 5})
        while (n % p == 0) n /= p;
    return n == 1;
}

// Radices for n, fours first: fewer passes over the data.
std::vector<int> radices(int n) {
    // The product of the radices is n: 360 gives 4, 2, 3, 3, 5, the 2 being left because 90 is not
    // a multiple of 4.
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

}  // namespace

int fft_length(int n) {
    n = std::max(n, 1);
    while (!good_length(n)) ++n;
    return n;
}

// Each odd result restarts the search one higher: 25 is good but odd, 26 leads to 27, odd again,
// and 28 leads to 30.
int fft_even_length(int n) {
    n = fft_length(n);
    while (n % 2 != 0) n = fft_length(n + 1);
    return n;
}

template <class T>
BatchedFft<T>::BatchedFft(int length) : n_(length) {
    // Has to come before radices(), whose loop would not end for a length of 0.
    if (length < 1) throw std::invalid_argument("fft length below 1");
    std::size_t s = 1;
    for (const int radix : radices(length)) {
        Pass pass;
        pass.radix = radix;
        // For each pass, radix x m x s is the whole length. Length 12 has radices 4 and 3: first l
        // = 12, m = 3, s = 1, then l = 3, m = 1, s = 4.
        const std::size_t l = static_cast<std::size_t>(length) / s;  // the sub-transforms' length
        pass.m = l / static_cast<std::size_t>(radix);
        pass.s = s;
        pass.twiddles.reserve(pass.m * 2 * static_cast<std::size_t>(radix - 1));
        for (std::size_t p = 0; p < pass.m; ++p)
            for (int k = 1; k < radix; ++k) {
                // The angle is worked out in double for float plans too. The table has the forward
                // sign; run_strip hands the same table to the kernel for both directions, along
                // with the inverse flag.
                const double angle = -2.0 * std::numbers::pi * static_cast<double>(p * static_cast<std::size_t>(k)) / static_cast<double>(l);
                pass.twiddles.push_back(static_cast<T>(std::cos(angle)));
                pass.twiddles.push_back(static_cast<T>(std::sin(angle)));
            }
        passes_.push_back(std::move(pass));
        s *= static_cast<std::size_t>(radix);
    }
}

// Transforms V neighbouring columns together; element j of column v lies at j x stride + v. work
// must hold 4 x n x V values and overlap neither input nor output. With two or more passes the
// input has been read completely before the output is written, so both may then be the same
// memory.
template <class T>
void BatchedFft<T>::run_strip(const T* in_re, const T* in_im, std::size_t in_stride, T* out_re, T* out_im,
                              std::size_t out_stride, bool inverse, T* work) const {
    constexpr std::size_t V = FFT_STRIP<T>;
    const std::size_t n = static_cast<std::size_t>(n_);
    const auto pass_fn = fft_kernels<T>().pass;
    if (passes_.empty()) {  // length 1
        std::copy(in_re, in_re + V, out_re);
        std::copy(in_im, in_im + V, out_im);
        return;
    }
    // The passes between the first and the last take turns in two buffers of the strip's width.
    T* const buffer_re[2] = {work, work + 2 * n * V};
    T* const buffer_im[2] = {work + n * V, work + 3 * n * V};
    const T* from_re = in_re;
    const T* from_im = in_im;
    std::size_t from_stride = in_stride;
    for (std::size_t i = 0; i < passes_.size(); ++i) {
        const bool last = i + 1 == passes_.size();
        // Pass i writes buffer i % 2 and so reads the other one. Three passes go from the input to
        // buffer 0, to buffer 1, to the output.
        T* to_re = last ? out_re : buffer_re[i % 2];
        T* to_im = last ? out_im : buffer_im[i % 2];
        const std::size_t to_stride = last ? out_stride : V;
        const Pass& p = passes_[i];
        pass_fn(inverse, p.radix, p.m, p.s, from_re, from_im, from_stride, to_re, to_im, to_stride, p.twiddles.data());
        from_re = to_re;
        from_im = to_im;
        from_stride = to_stride;
    }
}

// The last strip is a full V columns wide even if batch is not a multiple of V, so the rows of
// input and output need padding up to that width, as fft_stride gives it.
template <class T>
void BatchedFft<T>::run(const T* in_re, const T* in_im, std::size_t in_stride, T* out_re, T* out_im,
                        std::size_t out_stride, std::size_t batch, bool inverse, FftBuffer<T>& work) const {
    constexpr std::size_t V = FFT_STRIP<T>;
    T* w = work.reserve(4 * static_cast<std::size_t>(n_) * V);
    for (std::size_t b0 = 0; b0 < batch; b0 += V)
        run_strip(in_re + b0, in_im + b0, in_stride, out_re + b0, out_im + b0, out_stride, inverse, w);
}

// Growing discards the contents and makes earlier pointers invalid; a request that fits returns
// the old memory with its old values. Callers therefore clear what they do not fill.
template <class T>
T* FftBuffer<T>::reserve(std::size_t n) {
    if (n > size_) {
        constexpr std::size_t line = 64 / sizeof(T);
        storage_.assign(n + line, T(0));
        const auto address = reinterpret_cast<std::uintptr_t>(storage_.data());
        // Counts the elements up to the next 64-byte boundary. For float a line is 16 elements, so
        // an address 5 elements past a boundary skips 11; the extra line in the storage leaves
        // room for this.
        const std::size_t skip = (line - (address / sizeof(T)) % line) % line;
        data_ = storage_.data() + skip;
        size_ = n;
    }
    return data_;
}

// Rounds n up to whole strips. With V = 8, 100 floats give 104, while 256 floats would be exactly
// 1024 bytes and give 264.
template <class T>
std::size_t fft_stride(std::size_t n) {
    constexpr std::size_t V = FFT_STRIP<T>;
    std::size_t stride = (n + V - 1) / V * V;
    // Rows a multiple of 1 KiB apart would fall into few sets of the first-level cache.
    if ((stride * sizeof(T)) % 1024 == 0) stride += V;
    return stride;
}

template <class T>
RealFft2d<T>::RealFft2d(int height, int width) : h_(height), w_(width), down_(height), across_(width) {
    // Column x is paired with column x + width / 2, so an odd width would leave one without a
    // partner.
    if (width % 2 != 0) throw std::invalid_argument("real 2-D fft of odd width");
}

// Turns the paired columns' spectra into the final spectrum. Every strip reads rows k and h - k
// across the whole width, so the transforms down the columns must be finished before this starts.
template <class T>
void RealFft2d<T>::across_forward(const T* xr, const T* xi, std::size_t xs, T* spec_re, T* spec_im,
                                  FftScratch<T>& scratch) const {
    constexpr std::size_t V = FFT_STRIP<T>;
    const std::size_t h = static_cast<std::size_t>(h_), w = static_cast<std::size_t>(w_), half = w / 2;
    const std::size_t hc = static_cast<std::size_t>(spectrum_cols()), hs = spectrum_stride();
    const auto transpose = fft_kernels<T>().transpose;
    for_strips((hc + V - 1) / V, scratch, [&](std::size_t first, std::size_t last, T* strips) {
        // Strip buffers: the passes' four, the gathered strip's two, and four tiles.
        T* const g_re = strips + 4 * w * V;
        T* const g_im = g_re + w * V;
        T* const tiles = g_im + w * V;
        T* const tile_out = tiles + 4 * V * V;
        for (std::size_t k0 = first * V; k0 < last * V; k0 += V) {
            // The strip's rows are gathered from the columns' spectra taken apart again
            // (z = a + i b: A = (Z(k) + conj Z(-k)) / 2, B = (Z(k) - conj Z(-k)) / 2i), the left
            // columns first, a V x V tile at a time: worked out along the rows, then transposed.
            for (std::size_t x0 = 0; x0 < half; x0 += V) {
                for (std::size_t v = 0; v < V; ++v) {
                    T* BRAKKEN_RESTRICT lr = tiles + v * V;
                    T* BRAKKEN_RESTRICT li = lr + V * V;
                    T* BRAKKEN_RESTRICT rr = li + V * V;
                    T* BRAKKEN_RESTRICT ri = rr + V * V;
                    const std::size_t k = k0 + v;
                    // Lanes past the last kept frequency have no row to come from; zeros fill the
                    // padding of the last strip.
                    if (k >= hc) {
                        std::fill(lr, lr + V, T(0));
                        std::fill(li, li + V, T(0));
                        std::fill(rr, rr + V, T(0));
                        std::fill(ri, ri + V, T(0));
                        continue;
                    }
                    // Row 0 is its own mirror, since row h does not exist; with h = 8, row 3 pairs
                    // with row 5.
                    const std::size_t mirror = k == 0 ? 0 : h - k;
                    const T* ar = xr + k * xs + x0;
                    const T* ai = xi + k * xs + x0;
                    const T* cr = xr + mirror * xs + x0;
                    const T* ci = xi + mirror * xs + x0;
                    for (std::size_t i = 0; i < V; ++i) {
                        // At k = 0 the mirror is the row itself: Z = 3 + 5i gives 3 for the left
                        // column and 5 for the right, both without an imaginary part.
                        lr[i] = T(0.5) * (ar[i] + cr[i]);
                        li[i] = T(0.5) * (ai[i] - ci[i]);
                        rr[i] = T(0.5) * (ai[i] + ci[i]);
                        ri[i] = T(0.5) * (cr[i] - ar[i]);
                    }
                }
                // A short tile must not be transposed in place: with V = 8 and half = 20, the tile
                // at x0 = 16 has 4 rows, and rows 20 to 23 of the strip already belong to the
                // right half's first columns.
                const std::size_t rows = std::min(V, half - x0);  // a last tile may reach past the half
                T* const to[4] = {g_re + x0 * V, g_im + x0 * V, g_re + (half + x0) * V, g_im + (half + x0) * V};
                for (std::size_t t = 0; t < 4; ++t) {
                    if (rows == V) {
                        transpose(tiles + t * V * V, to[t]);
                    } else {
                        transpose(tiles + t * V * V, tile_out);
                        std::copy(tile_out, tile_out + rows * V, to[t]);
                    }
                }
            }
            across_.run_strip(g_re, g_im, V, spec_re + k0, spec_im + k0, hs, false, strips);
        }
    });
}

// Runs body over all strips, in one call or as two halves side by side. The halves share no
// buffer, so a body must write nothing outside its own strips except its strip buffer.
template <class T>
template <class Body>
void RealFft2d<T>::for_strips(std::size_t count, FftScratch<T>& scratch, const Body& body) const {
    T* const first = scratch.strips.reserve(strip_buffer_size());
    // Below this size a second thread costs more to wake than it saves. The menu titles' boards
    // (at most 450 x 180) are below it: alone they take a fifth less time than shared, waking the
    // other thread for every pass; the live search box (1000 x 675) gains from sharing.
    constexpr long PARALLEL_MIN_POINTS = 512 * 512;
    if (count < 2 || static_cast<long>(h_) * w_ < PARALLEL_MIN_POINTS || cv::getNumThreads() < 2) {
        body(std::size_t{0}, count, first);
        return;
    }
    // Both buffers are reserved before the threads start, so none is reallocated while in use.
    T* const second = scratch.second_strips.reserve(strip_buffer_size());
    const std::size_t middle = count / 2;
    cv::parallel_for_(
        cv::Range(0, 2),
        [&](const cv::Range& halves) {
            // One thread may be given both halves, hence the loop.
            for (int i = halves.start; i < halves.end; ++i) {
                if (i == 0)
                    body(std::size_t{0}, middle, first);
                else
                    body(middle, count, second);
            }
        },
        2);
}

// left and right are the two halves of the real rows, stride values apart, with padding to whole
// strips. The column spectra take up scratch.middle, real plane first, until across_forward has
// read them.
template <class T>
void RealFft2d<T>::forward(const T* left, const T* right, std::size_t stride, T* spec_re, T* spec_im,
                           FftScratch<T>& scratch) const {
    const std::size_t h = static_cast<std::size_t>(h_), half = static_cast<std::size_t>(w_ / 2);
    const std::size_t xs = fft_stride<T>(half);
    constexpr std::size_t V = FFT_STRIP<T>;
    T* xr = scratch.middle.reserve(2 * h * xs);
    T* xi = xr + h * xs;
    // Down the columns, two real columns as one complex one: the left half as real parts, the
    // right half as imaginary parts.
    for_strips((half + V - 1) / V, scratch, [&](std::size_t first, std::size_t last, T* strips) {
        for (std::size_t b0 = first * V; b0 < last * V; b0 += V)
            down_.run_strip(left + b0, right + b0, stride, xr + b0, xi + b0, xs, false, strips);
    });
    across_forward(xr, xi, xs, spec_re, spec_im, scratch);
}

// Places the image at (corner_x, corner_y) in a plane of zeros, subtracting offset from its pixels
// alone, and writes three spectra one after another. Columns outside the plane are skipped, but
// rows are not clipped: corner_y must not be negative, nor corner_y + rows exceed the height.
template <class T>
void RealFft2d<T>::forward_bgr(const std::uint8_t* pixels, std::size_t step, int rows, int cols, int corner_x,
                               int corner_y, const T* offset, T* spec_re, T* spec_im, FftScratch<T>& scratch) const {
    constexpr std::size_t V = FFT_STRIP<T>;
    const std::size_t h = static_cast<std::size_t>(h_), half = static_cast<std::size_t>(w_ / 2);
    const std::size_t xs = fft_stride<T>(half), plane = h * xs, n = spectrum_size();
    T* const x_base = scratch.middle.reserve(6 * plane);  // the three channels' column spectra
    const auto split = fft_kernels<T>().split;
    const long x_lo = corner_x, x_hi = corner_x + cols, y_lo = corner_y, y_hi = corner_y + rows;

    for_strips((half + V - 1) / V, scratch, [&](std::size_t first_strip, std::size_t last_strip, T* strips) {
        // The gathered strips: three channels, left and right, after the passes' four buffers.
        T* const gathered = strips + 4 * std::max(h, static_cast<std::size_t>(w_)) * V;
        const auto g = [&](int channel, int side) { return gathered + (static_cast<std::size_t>(channel) * 2 + static_cast<std::size_t>(side)) * h * V; };
        for (std::size_t b0 = first_strip * V; b0 < last_strip * V; b0 += V) {
            // Columns b0 .. b0 + V of the left half and of the right half, from the 8-bit pixels.
            for (int side = 0; side < 2; ++side) {
                const long first = static_cast<long>(b0 + (side == 1 ? half : 0));
                const long last = first + static_cast<long>(std::min(V, half - b0));  // a strip may reach past the half
                T* const out[3] = {g(0, side), g(1, side), g(2, side)};
                // The fast path needs all V columns inside both the image and the half. With V =
                // 8, corner_x = 5 and a wide image, the strip at 0 goes pixel by pixel, while the
                // strip at 8 starts at byte (8 - 5) x 3 = 9.
                const bool whole = first >= x_lo && first + static_cast<long>(V) <= x_hi && last == first + static_cast<long>(V);
                for (int c = 0; c < 3; ++c) {
                    // The buffer still holds the previous strip, so the rows above and below the
                    // image are cleared each time.
                    std::fill(out[c], out[c] + static_cast<std::size_t>(std::max<long>(y_lo, 0)) * V, T(0));
                    std::fill(out[c] + static_cast<std::size_t>(std::min<long>(y_hi, static_cast<long>(h))) * V, out[c] + h * V, T(0));
                }
                if (whole) {
                    split(pixels + static_cast<std::size_t>(first - x_lo) * 3, step, static_cast<std::size_t>(rows), offset,
                          out[0] + static_cast<std::size_t>(y_lo) * V, out[1] + static_cast<std::size_t>(y_lo) * V,
                          out[2] + static_cast<std::size_t>(y_lo) * V);
                    continue;
                }
                for (long y = y_lo; y < y_hi; ++y) {
                    const std::uint8_t* row = pixels + static_cast<std::size_t>(y - y_lo) * step;
                    for (std::size_t v = 0; v < V; ++v) {
                        const long x = first + static_cast<long>(v);
                        const bool inside = x < last && x >= x_lo && x < x_hi;
                        for (int c = 0; c < 3; ++c)
                            out[c][static_cast<std::size_t>(y) * V + v] =
                                inside ? static_cast<T>(row[static_cast<std::size_t>(x - x_lo) * 3 + static_cast<std::size_t>(c)]) - offset[c] : T(0);
                    }
                }
            }
            for (int c = 0; c < 3; ++c) {
                T* xr = x_base + static_cast<std::size_t>(c) * 2 * plane;
                down_.run_strip(g(c, 0), g(c, 1), V, xr + b0, xr + plane + b0, xs, false, strips);
            }
        }
    });
    for (std::size_t c = 0; c < 3; ++c) {
        const T* xr = x_base + c * 2 * plane;
        across_forward(xr, xr + plane, xs, spec_re + c * n, spec_im + c * n, scratch);
    }
}

// Undoes the row transforms first, then the columns, and writes the top left rows x cols values
// times scale. The only factor applied here is the caller's scale.
template <class T>
void RealFft2d<T>::inverse(const T* spec_re, const T* spec_im, T* out, std::size_t out_stride, int rows, int cols,
                           T scale, FftScratch<T>& scratch) const {
    constexpr std::size_t V = FFT_STRIP<T>;
    const std::size_t h = static_cast<std::size_t>(h_), w = static_cast<std::size_t>(w_);
    const std::size_t hc = static_cast<std::size_t>(spectrum_cols()), hs = spectrum_stride();
    rows = std::clamp(rows, 0, h_);
    cols = std::clamp(cols, 0, w_);
    if (rows == 0 || cols == 0) return;
    // Columns x and x + pair go down together, as the real and the imaginary part of one
    // complex column; only the columns asked for are taken.
    const std::size_t pair = static_cast<std::size_t>(cols + 1) / 2, zs = fft_stride<T>(pair);
    // For 7 columns pair is 4: columns 0 to 3 are real parts, 4 to 7 imaginary parts, and column 7
    // is worked out but not written.
    T* zr = scratch.middle.reserve(2 * h * zs);
    T* zi = zr + h * zs;
    const auto transpose = fft_kernels<T>().transpose;

    // Each strip writes rows k of the columns' spectra and their mirrors h - k: its own.
    for_strips((hc + V - 1) / V, scratch, [&](std::size_t first, std::size_t last, T* strips) {
        T* const u_re = strips + 4 * w * V;  // w + V rows each: a last tile may read past the end
        T* const u_im = u_re + (w + V) * V;
        T* const tiles = u_im + (w + V) * V;
        for (std::size_t k0 = first * V; k0 < last * V; k0 += V) {
            // Along the rows: row x of the strip is then the vertical spectrum of column x.
            across_.run_strip(spec_re + k0, spec_im + k0, hs, u_re, u_im, V, true, strips);
            for (std::size_t x0 = 0; x0 < pair; x0 += V) {
                T* const a_re = tiles;
                T* const a_im = a_re + V * V;
                T* const b_re = a_im + V * V;
                T* const b_im = b_re + V * V;
                transpose(u_re + x0 * V, a_re);
                transpose(u_im + x0 * V, a_im);
                transpose(u_re + (x0 + pair) * V, b_re);
                transpose(u_im + (x0 + pair) * V, b_im);
                const std::size_t count = std::min(V, pair - x0);
                for (std::size_t v = 0; v < V && k0 + v < hc; ++v) {
                    const std::size_t k = k0 + v;
                    const T* BRAKKEN_RESTRICT ar = a_re + v * V;
                    const T* BRAKKEN_RESTRICT ai = a_im + v * V;
                    const T* BRAKKEN_RESTRICT br = b_re + v * V;
                    const T* BRAKKEN_RESTRICT bi = b_im + v * V;
                    T* BRAKKEN_RESTRICT zr_row = zr + k * zs + x0;
                    T* BRAKKEN_RESTRICT zi_row = zi + k * zs + x0;
                    for (std::size_t i = 0; i < count; ++i) {
                        // This is A + iB written out, so that the inverse down the column returns
                        // column A as the real part and B as the imaginary part.
                        zr_row[i] = ar[i] - bi[i];
                        zi_row[i] = ai[i] + br[i];
                    }
                    // Above height / 2 the vertical spectrum is the conjugate of its mirror's.
                    if (k != 0 && h - k >= hc) {
                        // Here it is conj A + i conj B. With h = 8 and hc = 5, rows 1 to 3 also
                        // fill rows 7 to 5, while rows 0 and 4 are their own mirrors.
                        T* BRAKKEN_RESTRICT zr_mirror = zr + (h - k) * zs + x0;
                        T* BRAKKEN_RESTRICT zi_mirror = zi + (h - k) * zs + x0;
                        for (std::size_t i = 0; i < count; ++i) {
                            zr_mirror[i] = ar[i] + bi[i];
                            zi_mirror[i] = br[i] - ai[i];
                        }
                    }
                }
            }
        }
    });
    for (std::size_t y = 0; y < h; ++y) {
        // The padding beyond pair was not filled above and may hold values of an earlier call, yet
        // the last strip below transforms it too.
        std::fill(zr + y * zs + pair, zr + (y + 1) * zs, T(0));
        std::fill(zi + y * zs + pair, zi + (y + 1) * zs, T(0));
    }

    // Runs in place, each strip on its own columns; it has to wait until the mirrored rows of
    // every strip above are written.
    for_strips((pair + V - 1) / V, scratch, [&](std::size_t first, std::size_t last, T* strips) {
        for (std::size_t b0 = first * V; b0 < last * V; b0 += V)
            down_.run_strip(zr + b0, zi + b0, zs, zr + b0, zi + b0, zs, true, strips);
    });

    const std::size_t width = static_cast<std::size_t>(cols);
    for (std::size_t y = 0; y < static_cast<std::size_t>(rows); ++y) {
        T* o = out + y * out_stride;
        const T* re = zr + y * zs;
        const T* im = zi + y * zs;
        for (std::size_t x = 0; x < pair; ++x) o[x] = scale * re[x];
        for (std::size_t x = pair; x < width; ++x) o[x] = scale * im[x - pair];
    }
}

// The largest user is forward_bgr, with four pass strips and six gathered ones; across_forward and
// inverse need six strips and up to five tiles. A further buffer in any of these bodies must be
// added here.
template <class T>
std::size_t RealFft2d<T>::strip_buffer_size() const {
    // The passes' four strips, then at most six more strips and a few tiles.
    constexpr std::size_t V = FFT_STRIP<T>;
    const std::size_t n = static_cast<std::size_t>(std::max(h_, w_)) + V;
    return 10 * n * V + 4 * V * V + V * V;
}

// Builds a plan at the first request for its size and keeps it until the program ends, so the
// reference stays valid while the map grows. The lock is held during construction, so two threads
// cannot build the same plan twice.
template <class T>
const RealFft2d<T>& real_fft_plan(int height, int width) {
    static std::mutex mutex;
    static std::map<std::pair<int, int>, std::unique_ptr<const RealFft2d<T>>> plans;
    std::lock_guard lock(mutex);
    // If the constructor throws, an empty entry remains and the next call tries again.
    auto& plan = plans[{height, width}];
    if (!plan) plan = std::make_unique<const RealFft2d<T>>(height, width);
    return *plan;
}

// The templates' bodies are in this source file, so other sources can link against these float and
// double versions.
template class FftBuffer<float>;
template class FftBuffer<double>;
template class BatchedFft<float>;
template class BatchedFft<double>;
template std::size_t fft_stride<float>(std::size_t);
template std::size_t fft_stride<double>(std::size_t);
template class RealFft2d<float>;
template class RealFft2d<double>;
template const RealFft2d<float>& real_fft_plan<float>(int, int);
template const RealFft2d<double>& real_fft_plan<double>(int, int);

}  // namespace brakken::core
