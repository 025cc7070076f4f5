#pragma once
// SendInput places the cursor by normalised coordinates, 0 to 65535 across the whole virtual
// desktop, whose origin is negative when a monitor stands left of or above the primary one.

namespace brakken::platform::win32 {

struct VirtualDesktop {
    int left = 0;
    int top = 0;
    int width = 0;
    int height = 0;
};

struct NormalisedPoint {
    long x = 0;
    long y = 0;
};

// The normalised coordinates of the centre of screen pixel (x, y). Aiming at the centre lands on
// that pixel whichever way the system scales back (by size / 65536, truncated, or by
// (size - 1) / 65535, rounded). A point off the desktop is taken to its nearest edge pixel.
NormalisedPoint normalised_point(int x, int y, const VirtualDesktop& desktop);

}  // namespace brakken::platform::win32
