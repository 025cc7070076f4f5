// Screen capture: XShmGetImage into one shared-memory image per grabber, plain XGetImage where
// MIT-SHM is missing (a remote display, a server without the extension), then packed BGR.

#include <X11/Xutil.h>
#include <X11/extensions/XShm.h>

#include <sys/ipc.h>
#include <sys/shm.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <vector>

#include "platform/pack_bgr.hpp"
#include "platform/x11/x11_backend.hpp"

namespace brakken::platform::x11 {

namespace {

std::string describe(const Region& r) {
    return std::to_string(r.width) + "x" + std::to_string(r.height) + " at (" + std::to_string(r.left) + ", " +
           std::to_string(r.top) + ")";
}

int mask_shift(unsigned long mask) {
    int shift = 0;
    while (mask && !(mask & 1)) {
        mask >>= 1;
        ++shift;
    }
    return shift;
}

std::uint8_t channel(unsigned long pixel, unsigned long mask) {
    if (mask == 0) return 0;
    const unsigned long value = (pixel & mask) >> mask_shift(mask);
    const unsigned long top = mask >> mask_shift(mask);
    return static_cast<std::uint8_t>(value * 255 / top);
}

// Packs `img` as blue, green, red into `out`, whose rows are `row_out` bytes apart.
void to_bgr(XImage& img, std::uint8_t* out, std::size_t row_out) {
    const bool common_layout = img.bits_per_pixel == 32 && img.byte_order == LSBFirst && img.red_mask == 0xFF0000 &&
                               img.green_mask == 0x00FF00 && img.blue_mask == 0x0000FF;
    if (common_layout) {
        // Bytes in memory are blue, green, red, spare: drop the spare byte.
        pack_bgr(reinterpret_cast<const std::uint8_t*>(img.data), static_cast<std::size_t>(img.bytes_per_line), out,
                 row_out, img.width, img.height);
        return;
    }
    // Any other visual (16-bit, other channel orders): slow, but exact.
    for (int y = 0; y < img.height; ++y) {
        std::uint8_t* dst = out + static_cast<std::size_t>(y) * row_out;
        for (int x = 0; x < img.width; ++x, dst += 3) {
            const unsigned long p = XGetPixel(&img, x, y);
            dst[0] = channel(p, img.blue_mask);
            dst[1] = channel(p, img.green_mask);
            dst[2] = channel(p, img.red_mask);
        }
    }
}

class X11Grabber final : public ScreenGrabber {
public:
    explicit X11Grabber(std::shared_ptr<Connection> c) : c_(std::move(c)) {
        std::lock_guard lock(c_->mutex);
        use_shm_ = XShmQueryExtension(c_->display());
    }

    ~X11Grabber() override {
        std::lock_guard lock(c_->mutex);
        drop_shm_image();
    }

    X11Grabber(const X11Grabber&) = delete;
    X11Grabber& operator=(const X11Grabber&) = delete;

    // A region with no area (a minimised window) gives an empty view; the part of a region that
    // lies off the screen is black. The callers' recognisers answer false on either, so a loop
    // that looks for a screen keeps its own time-out instead of ending on an error.
    ImageView grab(const Region& r) override {
        if (r.width <= 0 || r.height <= 0) return ImageView{};
        const std::size_t row_out = static_cast<std::size_t>(r.width) * 3;
        bgr_.resize(row_out * static_cast<std::size_t>(r.height));
        grab_into(r, bgr_.data(), row_out);
        return ImageView{r.width, r.height, row_out, bgr_.data()};
    }

    void grab_into(const Region& r, std::uint8_t* out, std::size_t stride) override {
        if (r.width <= 0 || r.height <= 0) return;
        std::lock_guard lock(c_->mutex);
        Display* d = c_->display();
        const int screen_w = DisplayWidth(d, c_->screen()), screen_h = DisplayHeight(d, c_->screen());
        const int x0 = std::max(r.left, 0), y0 = std::max(r.top, 0);
        const int x1 = std::min(r.left + r.width, screen_w), y1 = std::min(r.top + r.height, screen_h);

        const bool whole = x0 == r.left && y0 == r.top && x1 == r.left + r.width && y1 == r.top + r.height;
        if (!whole) {
            for (int y = 0; y < r.height; ++y)
                std::memset(out + static_cast<std::size_t>(y) * stride, 0, static_cast<std::size_t>(r.width) * 3);
        }
        if (x1 <= x0 || y1 <= y0) return;

        const int w = x1 - x0, h = y1 - y0;
        out += static_cast<std::size_t>(y0 - r.top) * stride + static_cast<std::size_t>(x0 - r.left) * 3;
        const Region readable{x0, y0, w, h};
        if (use_shm_ && make_shm_image(w, h)) {
            ErrorTrap trap(d);
            const bool ok = XShmGetImage(d, c_->root(), shm_image_, x0, y0, AllPlanes);
            if (!ok || trap.sync() != 0)
                throw PlatformError("capture of " + describe(readable) + " failed: " + trap.describe());
            to_bgr(*shm_image_, out, stride);
        } else {
            ErrorTrap trap(d);
            XImage* img = XGetImage(d, c_->root(), x0, y0, static_cast<unsigned>(w), static_cast<unsigned>(h),
                                    AllPlanes, ZPixmap);
            if (!img || trap.sync() != 0) {
                if (img) XDestroyImage(img);
                throw PlatformError("capture of " + describe(readable) + " failed: " + trap.describe());
            }
            to_bgr(*img, out, stride);
            XDestroyImage(img);
        }
    }

private:
    // One shared image, made again only when the region's size changes. False (and plain
    // XGetImage from then on) when shared memory cannot be set up.
    bool make_shm_image(int width, int height) {
        if (shm_image_ && shm_image_->width == width && shm_image_->height == height) return true;
        drop_shm_image();
        Display* d = c_->display();
        Visual* visual = DefaultVisual(d, c_->screen());
        const auto depth = static_cast<unsigned>(DefaultDepth(d, c_->screen()));
        shm_image_ = XShmCreateImage(d, visual, depth, ZPixmap, nullptr, &shm_, static_cast<unsigned>(width),
                                     static_cast<unsigned>(height));
        if (!shm_image_) return give_up_shm();
        shm_.shmid = shmget(IPC_PRIVATE, static_cast<std::size_t>(shm_image_->bytes_per_line) * height, IPC_CREAT | 0600);
        if (shm_.shmid < 0) return give_up_shm();
        void* addr = shmat(shm_.shmid, nullptr, 0);
        if (addr == reinterpret_cast<void*>(-1)) {
            shmctl(shm_.shmid, IPC_RMID, nullptr);
            shm_.shmid = -1;
            return give_up_shm();
        }
        shm_.shmaddr = shm_image_->data = static_cast<char*>(addr);
        shm_.readOnly = False;
        ErrorTrap trap(d);
        const bool attached = XShmAttach(d, &shm_) && trap.sync() == 0;
        // Marked for removal at once: the segment goes with the last detach, even after a crash.
        shmctl(shm_.shmid, IPC_RMID, nullptr);
        if (!attached) {
            shmdt(shm_.shmaddr);
            shm_.shmaddr = nullptr;
            return give_up_shm();
        }
        attached_ = true;
        return true;
    }

    bool give_up_shm() {
        drop_shm_image();
        use_shm_ = false;
        return false;
    }

    void drop_shm_image() {
        if (attached_) {
            XShmDetach(c_->display(), &shm_);
            XSync(c_->display(), False);
            attached_ = false;
        }
        if (shm_.shmaddr) {
            shmdt(shm_.shmaddr);
            shm_.shmaddr = nullptr;
        }
        if (shm_image_) {
            shm_image_->data = nullptr;  // not Xlib's memory
            XDestroyImage(shm_image_);
            shm_image_ = nullptr;
        }
        shm_ = XShmSegmentInfo{};
    }

    std::shared_ptr<Connection> c_;
    bool use_shm_ = false;
    bool attached_ = false;
    XImage* shm_image_ = nullptr;
    XShmSegmentInfo shm_{};
    std::vector<std::uint8_t> bgr_;
};

}  // namespace

std::unique_ptr<ScreenGrabber> make_grabber(std::shared_ptr<Connection> c) {
    return std::make_unique<X11Grabber>(std::move(c));
}

}  // namespace brakken::platform::x11
