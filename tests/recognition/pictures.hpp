#pragma once
// Small made-up pictures for the recogniser tests, and a data folder of their own.

#include <filesystem>
#include <string>

#include <opencv2/core.hpp>
#include <opencv2/imgproc.hpp>

#include "core/frame.hpp"
#include "core/image_io.hpp"
#include "core/paths.hpp"
#include "recognition/menu_templates.hpp"
#include "recognition/regions.hpp"
#include "support/noise.hpp"
#include "support/process_id.hpp"

namespace brakken::testing_pictures {

// A 1600 x 900 RGB frame of one colour (red, green, blue).
inline RgbFrame plain(int r, int g, int b, int width = 1600, int height = 900) {
    return RgbFrame(cv::Mat(height, width, CV_8UC3, cv::Scalar(r, g, b)));
}

inline void fill(RgbFrame& img, const recognition::Rect& r, int red, int green, int blue) {
    img.mat(cv::Rect(r.x0, r.y0, r.width(), r.height())).setTo(cv::Scalar(red, green, blue));
}

inline void set_px(RgbFrame& img, int x, int y, int r, int g, int b) { img.mat.at<cv::Vec3b>(y, x) = cv::Vec3b(r, g, b); }

using test_support::noise;

// A data folder in the temporary directory (under a Korean-named folder, so the templates'
// path holds non-ASCII characters), made the process's data folder while the object lives.
class TempDataDir {
public:
    explicit TempDataDir(const std::string& tag) {
        // The process id keeps test programs that run side by side (ctest -j) out of each other's way.
        root_ = std::filesystem::temp_directory_path() /
                core::utf8_path("brakken_데이터_" + tag + "_" + std::to_string(test_support::process_id()));
        std::filesystem::remove_all(root_);
        std::filesystem::create_directories(root_ / "templates" / "menu");
        core::set_data_dir_override(root_);
        recognition::_menu_cache_clear();
    }
    ~TempDataDir() {
        core::set_data_dir_override({});
        recognition::_menu_cache_clear();
        std::error_code ec;
        std::filesystem::remove_all(root_, ec);
    }
    TempDataDir(const TempDataDir&) = delete;
    TempDataDir& operator=(const TempDataDir&) = delete;

    std::filesystem::path menu_file(const std::string& name) const { return root_ / "templates" / "menu" / (name + ".png"); }

    // Writes a template (blue-green-red) and forgets what the cache held.
    void put_menu(const std::string& name, const cv::Mat& bgr) const {
        core::write_png(menu_file(name), bgr);
        recognition::_menu_cache_clear();
    }

private:
    std::filesystem::path root_;
};

// Pastes a blue-green-red template into an RGB frame with its top-left corner at (x, y).
inline void paste_bgr(RgbFrame& img, const cv::Mat& bgr, int x, int y) {
    cv::Mat rgb;
    cv::cvtColor(bgr, rgb, cv::COLOR_BGR2RGB);
    rgb.copyTo(img.mat(cv::Rect(x, y, bgr.cols, bgr.rows)));
}

}  // namespace brakken::testing_pictures
