// GDI capture: BitBlt from the screen into a DIB section, then the fourth byte of each pixel is
// dropped. The device contexts and the DIB section are made once and kept for the grabber's
// life; the DIB is made again only when the region's size changes.

#define WIN32_LEAN_AND_MEAN
#define NOMINMAX
#include <windows.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "platform/pack_bgr.hpp"
#include "platform/win32/win32_backend.hpp"

namespace brakken::platform::win32 {

namespace {

std::string region_text(const Region& r) {
    return std::to_string(r.width) + " x " + std::to_string(r.height) + " at " + std::to_string(r.left) + "," +
           std::to_string(r.top);
}

class GdiGrabber final : public ScreenGrabber {
public:
    GdiGrabber() {
        screen_dc_ = GetDC(nullptr);
        if (!screen_dc_) throw PlatformError("screen capture: no device context for the screen");
        memory_dc_ = CreateCompatibleDC(screen_dc_);
        if (!memory_dc_) {
            ReleaseDC(nullptr, screen_dc_);
            throw PlatformError("screen capture: no memory device context");
        }
    }

    ~GdiGrabber() override {
        free_dib();
        DeleteDC(memory_dc_);
        ReleaseDC(nullptr, screen_dc_);
    }

    GdiGrabber(const GdiGrabber&) = delete;
    GdiGrabber& operator=(const GdiGrabber&) = delete;

    // A region with no area (a minimised window) gives an empty view; the part of a region that
    // lies off the virtual desktop is black. The callers' recognisers answer false on either, so
    // a loop that looks for a screen keeps its own time-out instead of ending on an error.
    ImageView grab(const Region& region) override {
        if (region.width <= 0 || region.height <= 0) return ImageView{};
        const std::size_t row_out = static_cast<std::size_t>(region.width) * 3;
        blit(region);
        packed_.resize(row_out * static_cast<std::size_t>(region.height));
        pack_bgr(static_cast<const std::uint8_t*>(bits_), static_cast<std::size_t>(width_) * 4, packed_.data(), row_out,
                 width_, height_);
        return ImageView{width_, height_, row_out, packed_.data()};
    }

    void grab_into(const Region& region, std::uint8_t* out, std::size_t stride) override {
        if (region.width <= 0 || region.height <= 0) return;
        blit(region);
        pack_bgr(static_cast<const std::uint8_t*>(bits_), static_cast<std::size_t>(width_) * 4, out, stride, width_, height_);
    }

private:
    // The region into the DIB section, off-desktop parts black.
    void blit(const Region& region) {
        make_dib(region.width, region.height);
        const int desk_x = GetSystemMetrics(SM_XVIRTUALSCREEN), desk_y = GetSystemMetrics(SM_YVIRTUALSCREEN);
        const int x0 = std::max(region.left, desk_x), y0 = std::max(region.top, desk_y);
        const int x1 = std::min(region.left + region.width, desk_x + GetSystemMetrics(SM_CXVIRTUALSCREEN));
        const int y1 = std::min(region.top + region.height, desk_y + GetSystemMetrics(SM_CYVIRTUALSCREEN));
        const bool whole = x0 == region.left && y0 == region.top && x1 == region.left + region.width &&
                           y1 == region.top + region.height;
        if (!whole) {
            GdiFlush();
            std::memset(bits_, 0, static_cast<std::size_t>(width_) * static_cast<std::size_t>(height_) * 4);
        }
        // CAPTUREBLT takes layered windows too, as they show on screen.
        if (x1 > x0 && y1 > y0 &&
            !BitBlt(memory_dc_, x0 - region.left, y0 - region.top, x1 - x0, y1 - y0, screen_dc_, x0, y0,
                    SRCCOPY | CAPTUREBLT))
            throw PlatformError("screen capture failed for " + region_text(region) + " (error " +
                                std::to_string(GetLastError()) + ")");
        GdiFlush();  // the DIB's memory is read directly, so GDI's batch must be done first
    }

    void make_dib(int width, int height) {
        if (dib_ && width == width_ && height == height_) return;
        free_dib();
        BITMAPINFO info{};
        info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
        info.bmiHeader.biWidth = width;
        info.bmiHeader.biHeight = -height;  // top-down rows, as frames are
        info.bmiHeader.biPlanes = 1;
        info.bmiHeader.biBitCount = 32;
        info.bmiHeader.biCompression = BI_RGB;
        dib_ = CreateDIBSection(screen_dc_, &info, DIB_RGB_COLORS, &bits_, nullptr, 0);
        if (!dib_ || !bits_) {
            if (dib_) DeleteObject(dib_);
            dib_ = nullptr;
            bits_ = nullptr;
            throw PlatformError("screen capture: no " + std::to_string(width) + " x " + std::to_string(height) +
                                " bitmap (error " + std::to_string(GetLastError()) + ")");
        }
        previous_bitmap_ = SelectObject(memory_dc_, dib_);
        width_ = width;
        height_ = height;
        packed_.assign(static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 3, 0);
    }

    void free_dib() {
        if (!dib_) return;
        SelectObject(memory_dc_, previous_bitmap_);
        DeleteObject(dib_);
        dib_ = nullptr;
        bits_ = nullptr;
        width_ = height_ = 0;
    }

    HDC screen_dc_ = nullptr;
    HDC memory_dc_ = nullptr;
    HBITMAP dib_ = nullptr;
    HGDIOBJ previous_bitmap_ = nullptr;
    void* bits_ = nullptr;
    int width_ = 0;
    int height_ = 0;
    std::vector<std::uint8_t> packed_;
};

}  // namespace

std::unique_ptr<ScreenGrabber> make_gdi_grabber() { return std::make_unique<GdiGrabber>(); }

}  // namespace brakken::platform::win32
