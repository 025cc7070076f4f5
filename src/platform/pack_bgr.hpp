#pragma once
// Screen pixels come as blue, green, red and a spare byte; frames are packed blue, green, red.
// The Windows capture of every tick goes through here (the Win32 backend is also built where
// there is no OpenCV, so it cannot use the library's conversion as the X11 backend does): each
// pixel is one 32-bit load and one
// overlapping 32-bit store instead of three byte copies: the spare byte written by one store is
// overwritten by the next pixel's blue, and the row's last pixel is copied byte by byte so that
// nothing is written past the row.

#include <cstddef>
#include <cstdint>
#include <cstring>

namespace brakken::platform {

inline void pack_bgr_row(const std::uint8_t* bgrx, std::uint8_t* bgr, std::size_t pixels) {
    if (pixels == 0) return;
    for (std::size_t i = 0; i + 1 < pixels; ++i, bgrx += 4, bgr += 3) {
        std::uint32_t p;
        std::memcpy(&p, bgrx, 4);
        std::memcpy(bgr, &p, 4);
    }
    bgr[0] = bgrx[0];
    bgr[1] = bgrx[1];
    bgr[2] = bgrx[2];
}

}  // namespace brakken::platform
