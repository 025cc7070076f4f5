#pragma once
// Discrete Fourier transforms of real pictures, fast for the sizes correlation needs.
//
// Lengths are products of 2, 3 and 5 (pad with zeros up to fft_length). A plan computes its
// twiddle factors once; the work happens in many transforms side by side ("batched"), the inner
// loops running along memory over the whole batch, which compilers turn into vector code for
// any length. A 2-D transform is a batched pass down the columns, a cache-blocked transpose and
// a batched pass down the former rows.
//
// Complex arrays are split: one plane of real parts, one of imaginary parts. Transforms are not
// scaled: the inverse of the forward multiplies by height x width.

#include <cstddef>
#include <vector>

namespace brakken::core {

// The smallest length at least `n` whose prime factors are all 2, 3 or 5.
int fft_length(int n);
// The same, even.
int fft_even_length(int n);

// Transforms of `batch` complex sequences of one length, stored as `length` rows of `batch`
// values (so sequence b is column b). Immutable after construction: share one between threads.
template <class T>
class BatchedFft {
public:
    explicit BatchedFft(int length);
    int length() const { return n_; }

    // Transforms the first `batch` columns of the rows at (in_re, in_im) into the rows at
    // (out_re, out_im); the output may be the input itself (same strides), else it must not
    // overlap it. Forward uses e^(-2 pi i j k / n), inverse its conjugate.
    void run(const T* in_re, const T* in_im, std::size_t in_stride, T* out_re, T* out_im, std::size_t out_stride,
             std::size_t batch, bool inverse) const;

private:
    struct Pass {
        int radix;
        std::size_t m, s;
        std::vector<T> twiddles;  // per p < m: radix - 1 complex values
    };
    int n_ = 0;
    std::vector<Pass> passes_;
};

// Buffers of one thread or one object; they grow to the largest transform and then stay.
template <class T>
class FftScratch {
public:
    // Six planes of at least `n` values each.
    void reserve(std::size_t n);
    T* plane(int i) { return buf_.data() + static_cast<std::size_t>(i) * size_; }

private:
    std::vector<T> buf_;
    std::size_t size_ = 0;
};

// Plan for 2-D transforms of real pictures of `height` x `width` (fft lengths, width even).
//
// The spectrum keeps the frequencies that matter of a real picture's transform: `width` rows,
// one per horizontal frequency kx, of height / 2 + 1 complex values, one per vertical frequency
// ky from 0 to height / 2 (the others are the complex conjugates at (-kx, -ky)). Layout: row kx
// holds values kx * spectrum_cols() + ky of the real and the imaginary plane.
template <class T>
class RealFft2d {
public:
    RealFft2d(int height, int width);
    int height() const { return h_; }
    int width() const { return w_; }
    int spectrum_rows() const { return w_; }
    int spectrum_cols() const { return h_ / 2 + 1; }
    std::size_t spectrum_size() const {
        return static_cast<std::size_t>(spectrum_rows()) * static_cast<std::size_t>(spectrum_cols());
    }

    // The spectrum of the real picture at `in` (height x width, row stride `in_stride`).
    void forward(const T* in, std::size_t in_stride, T* spec_re, T* spec_im, FftScratch<T>& scratch) const;

    // The inverse transform of a spectrum, times `scale`, for the top-left `rows` x `cols` of the
    // picture only (the rest is not worked out where that saves time), into `out`.
    void inverse(const T* spec_re, const T* spec_im, T* out, std::size_t out_stride, int rows, int cols, T scale,
                 FftScratch<T>& scratch) const;

private:
    int h_, w_;
    BatchedFft<T> rows_fft_;  // down the columns: length height
    BatchedFft<T> cols_fft_;  // across: length width
};

// The plan for a size, made on first request and kept for the life of the process.
template <class T>
const RealFft2d<T>& real_fft_plan(int height, int width);

extern template class BatchedFft<float>;
extern template class BatchedFft<double>;
extern template class FftScratch<float>;
extern template class FftScratch<double>;
extern template class RealFft2d<float>;
extern template class RealFft2d<double>;

}  // namespace brakken::core
