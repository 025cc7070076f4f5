#pragma once
// Discrete Fourier transforms of real pictures, fast for the sizes correlation needs.
//
// Lengths are products of 2, 3 and 5 (pad with zeros up to fft_length). A plan computes its
// twiddle factors once. The work is done on many transforms side by side ("batched"): a strip
// of columns, one cache line wide, goes through every butterfly pass while it stays in the
// nearest caches, and the inner loops run along the strip, which compilers turn into vector code
// for any length. A 2-D transform is a batched pass down the columns and one across, the
// transpose between them done strip by strip as the second pass gathers its input.
//
// Complex arrays are split: one plane of real parts, one of imaginary parts. Rows of the arrays
// a caller hands over or gets back are padded to whole strips (fft_stride), and buffers from
// FftBuffer start on a cache line; the padding must hold finite numbers (zeros, say). Transforms
// are not scaled: the inverse of the forward multiplies by height x width.

#include <cstddef>
#include <cstdint>
#include <vector>

namespace brakken::core {

// The smallest length at least `n` whose prime factors are all 2, 3 or 5.
int fft_length(int n);
// The same, even.
int fft_even_length(int n);

// Row stride (in values) for rows of `n` values: whole strips.
template <class T>
std::size_t fft_stride(std::size_t n);

// A buffer of values that starts on a cache line; grows, never shrinks.
template <class T>
class FftBuffer {
public:
    T* data() { return data_; }
    const T* data() const { return data_; }
    std::size_t size() const { return size_; }
    // At least `n` values; the contents are lost when it grows.
    T* reserve(std::size_t n);

private:
    std::vector<T> storage_;
    T* data_ = nullptr;
    std::size_t size_ = 0;
};

// Transforms of many complex sequences of one length, stored as `length` rows, sequence b in
// column b. Immutable after construction: share one between threads.
template <class T>
class BatchedFft {
public:
    explicit BatchedFft(int length);
    int length() const { return n_; }

    // Transforms columns [0, batch) of the rows at (in_re, in_im) into the rows at (out_re,
    // out_im), whole strips at a time: both strides must hold `batch` rounded up to whole
    // strips, and the columns up to there must be finite. The output may be the input itself
    // (with the same stride), else it must not overlap it. `work` holds strip buffers.
    // Forward uses e^(-2 pi i j k / n), inverse its conjugate.
    void run(const T* in_re, const T* in_im, std::size_t in_stride, T* out_re, T* out_im, std::size_t out_stride,
             std::size_t batch, bool inverse, FftBuffer<T>& work) const;

    // One strip: the strip's first column of each row at in_re + y * in_stride, and so on.
    // `work` holds 4 x length x strip values, none of them input or output.
    void run_strip(const T* in_re, const T* in_im, std::size_t in_stride, T* out_re, T* out_im,
                   std::size_t out_stride, bool inverse, T* work) const;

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
struct FftScratch {
    FftBuffer<T> strips;         // the passes' strip buffers and a gathered strip
    FftBuffer<T> middle;         // the complex array between the two directions
    FftBuffer<T> second_strips;  // the strip buffers of a large transform's second half
};

// Plan for 2-D transforms of real pictures of `height` x `width` (fft lengths, width even).
// The strips of a large transform are worked out on two threads; each strip comes out as it
// would alone, so the result does not depend on it.
//
// The spectrum keeps the frequencies that matter of a real picture's transform: `width` rows,
// one per horizontal frequency kx, each of height / 2 + 1 complex values, one per vertical
// frequency ky from 0 to height / 2 (the others are the complex conjugates at (-kx, -ky)).
// Value (kx, ky) is at kx * spectrum_stride() + ky of the real and of the imaginary plane.
template <class T>
class RealFft2d {
public:
    RealFft2d(int height, int width);
    int height() const { return h_; }
    int width() const { return w_; }
    int spectrum_rows() const { return w_; }
    int spectrum_cols() const { return h_ / 2 + 1; }
    std::size_t spectrum_stride() const { return fft_stride<T>(static_cast<std::size_t>(spectrum_cols())); }
    std::size_t spectrum_size() const { return static_cast<std::size_t>(w_) * spectrum_stride(); }

    // The spectrum of a real picture whose left half (columns [0, width / 2)) is at `left` and
    // right half at `right`, rows `stride` apart (fft_stride of width / 2 at least).
    void forward(const T* left, const T* right, std::size_t stride, T* spec_re, T* spec_im,
                 FftScratch<T>& scratch) const;

    // The spectra of the three channels of an 8-bit picture (`rows` x `cols` pixels, rows
    // `step` bytes apart), each less its `offset`, with the picture's top-left corner at
    // (corner_x, corner_y) of a zero picture of the plan's size: channel c's spectrum at
    // c * spectrum_size() of the planes.
    void forward_bgr(const std::uint8_t* pixels, std::size_t step, int rows, int cols, int corner_x, int corner_y,
                     const T* offset, T* spec_re, T* spec_im, FftScratch<T>& scratch) const;

    // The inverse transform of a spectrum, times `scale`, for the top-left `rows` x `cols` of the
    // picture only (the rest is not worked out where that saves time), into `out`.
    void inverse(const T* spec_re, const T* spec_im, T* out, std::size_t out_stride, int rows, int cols, T scale,
                 FftScratch<T>& scratch) const;

private:
    void across_forward(const T* xr, const T* xi, std::size_t xs, T* spec_re, T* spec_im, FftScratch<T>& scratch) const;
    // Calls body(first, last, strip_buffer) for the strips [first, last) of [0, count): at
    // once, or for a large transform in two halves side by side, each with its own buffer.
    template <class Body>
    void for_strips(std::size_t count, FftScratch<T>& scratch, const Body& body) const;
    std::size_t strip_buffer_size() const;

    int h_, w_;
    BatchedFft<T> down_;    // down the columns: length height
    BatchedFft<T> across_;  // along the rows: length width
};

// The plan for a size, made on first request and kept for the life of the process.
template <class T>
const RealFft2d<T>& real_fft_plan(int height, int width);

extern template class FftBuffer<float>;
extern template class FftBuffer<double>;
extern template class BatchedFft<float>;
extern template class BatchedFft<double>;
extern template class RealFft2d<float>;
extern template class RealFft2d<double>;

}  // namespace brakken::core
