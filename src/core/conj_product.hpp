#pragma once
// The correlation's product of spectra: a picture's spectrum times the complex conjugate of a
// template's, summed over the channels.
//
// Internal linkage on purpose: the headers of loops include this one and are built for more than
// one instruction set (core/vector_code.hpp), so no build may be shared through the linker.

#include <cstddef>

#include "core/vector_code.hpp"

namespace brakken::core {
namespace {

// out = sum over the channels of a x conj(b); each holds `n` complex values per channel (real
// and imaginary planes apart), channel c at c x n.
template <int Channels, class T>
BRAKKEN_INLINE void conj_product(std::size_t n, const T* a_re, const T* a_im, const T* b_re, const T* b_im, T* out_re,
                                 T* out_im) {
    T* BRAKKEN_RESTRICT o_re = out_re;
    T* BRAKKEN_RESTRICT o_im = out_im;
    BRAKKEN_IVDEP
    for (std::size_t k = 0; k < n; ++k) {
        T re = T(0), im = T(0);
        for (int c = 0; c < Channels; ++c) {
            const std::size_t i = static_cast<std::size_t>(c) * n + k;
            re += a_re[i] * b_re[i];
            re += a_im[i] * b_im[i];
            im += a_im[i] * b_re[i];
            im -= a_re[i] * b_im[i];
        }
        o_re[k] = re;
        o_im[k] = im;
    }
}

}  // namespace
}  // namespace brakken::core
