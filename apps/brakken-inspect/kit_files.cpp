#include "kit_files.hpp"

#include <cstdio>

#include <opencv2/imgcodecs.hpp>
#ifdef _WIN32
#include <io.h>
#else
#include <unistd.h>
#endif

#include "core/image_io.hpp"
#include "core/paths.hpp"
#include "core/utf8_text.hpp"
#include "items/identify.hpp"
#include "items/inventory.hpp"
#include "mapsearch/gamemap.hpp"
#include "mapsearch/mapnav.hpp"
#include "recognition/menu_templates.hpp"
#include "recognition/regions.hpp"

namespace brakken::inspect {

namespace {

// The PNG decoder writes its own complaint about a broken file to standard error; ours names
// the file and is the one line the user gets.
class QuietStderr {
public:
    QuietStderr() {
        std::fflush(stderr);
#ifdef _WIN32
        saved_ = _dup(2);
        std::FILE* null = std::fopen("NUL", "w");
        if (null) {
            _dup2(_fileno(null), 2);
            std::fclose(null);
        }
#else
        saved_ = dup(2);
        std::FILE* null = std::fopen("/dev/null", "w");
        if (null) {
            dup2(fileno(null), 2);
            std::fclose(null);
        }
#endif
    }
    ~QuietStderr() {
        std::fflush(stderr);
        if (saved_ < 0) return;
#ifdef _WIN32
        _dup2(saved_, 2);
        _close(saved_);
#else
        dup2(saved_, 2);
        close(saved_);
#endif
    }
    QuietStderr(const QuietStderr&) = delete;
    QuietStderr& operator=(const QuietStderr&) = delete;

private:
    int saved_ = -1;
};

}  // namespace

FrameInput read_game_picture(const std::filesystem::path& file) {
    const std::string name = core::shown_utf8(core::path_utf8(file));
    std::error_code ec;
    if (!std::filesystem::is_regular_file(file, ec)) throw InputError(name + ": no such picture");
    std::optional<cv::Mat> bgr;
    {
        const QuietStderr quiet;
        bgr = core::read_image(file, cv::IMREAD_COLOR);
    }
    if (!bgr) throw InputError(name + ": not a picture that can be read");
    const recognition::Size want = recognition::EXPECTED_SIZE;
    if (bgr->cols != want.width || bgr->rows != want.height)
        throw InputError(name + ": picture is " + std::to_string(bgr->cols) + " x " + std::to_string(bgr->rows) +
                         ", expected " + std::to_string(want.width) + " x " + std::to_string(want.height));
    FrameInput input{file, BgrFrame(*bgr), {}};
    input.rgb = to_rgb(input.frame);
    return input;
}

CheckedPack load_checked_pack() {
    try {
        CheckedPack pack{items::load_templates_checked(core::data_path(items::TEMPLATE_DIR)),
                         items::load_templates_checked(core::data_path(items::INVENTORY_TEMPLATE_DIR))};
        for (std::string_view dir : {recognition::MENU_TEMPLATE_DIR, mapsearch::TEMPLATE_DIR, mapsearch::ITEM_TEMPLATE_DIR,
                                     mapsearch::CHEST_TEMPLATE_DIR})
            (void)items::load_templates_checked(core::data_path(dir));
        return pack;
    } catch (const items::TemplateError& e) {
        throw InputError(e.what());
    }
}

std::filesystem::path template_root(const std::string& into) {
    if (!into.empty()) return core::utf8_path(into);
    return core::data_path("templates");
}

}  // namespace brakken::inspect
