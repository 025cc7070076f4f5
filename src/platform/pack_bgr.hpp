#pragma once
// Screen pixels come as blue, green, red and a spare byte; frames are packed blue, green, red.
// The capture of every tick goes through here.

#include <cstddef>
#include <cstdint>

namespace brakken::platform {

// `height` rows of `width` pixels: from rows `from_step` bytes apart at `bgrx` into rows
// `to_step` bytes apart at `bgr`. Where the build has OpenCV (every build but the Win32
// backend's own cross build), its vector conversion does it: about 0.15 ms for 1600 x 900
// against 0.43 a pixel at a time, which halves a whole capture's CPU time (bench_x11_capture:
// 0.26-0.29 ms against 0.54-0.59).
void pack_bgr(const std::uint8_t* bgrx, std::size_t from_step, std::uint8_t* bgr, std::size_t to_step, int width,
              int height);

}  // namespace brakken::platform
