/*
 * Construction makes an empty folder under the system's temporary directory and redirects the data
 * directory there; destruction lifts the redirection and deletes the folder. The redirection is a
 * single setting, so two objects alive together share it: the newer one takes it over, and the
 * first one destroyed lifts it for both.
 */
#pragma once
// A data folder of its own for a test: made-up templates in templates/map, the finders' cache
// emptied before and after.

#include <filesystem>
#include <string>

#include <opencv2/core.hpp>

#include "core/image_io.hpp"
#include "core/paths.hpp"
#include "mapsearch/gamemap.hpp"
#include "support/process_id.hpp"

namespace brakken::test_support {

class TemplateDir {
public:
    TemplateDir() {
        root_ = std::filesystem::temp_directory_path() /
                ("brakken_tpl_" + std::to_string(test_support::process_id()) + "_" + std::to_string(counter()++));
        std::filesystem::create_directories(root_ / "templates" / "map");
        core::set_data_dir_override(root_);
        mapsearch::_templates_cache_clear();
    }
    ~TemplateDir() {
        mapsearch::_templates_cache_clear();
        core::set_data_dir_override({});
        std::filesystem::remove_all(root_);
    }
    TemplateDir(const TemplateDir&) = delete;
    TemplateDir& operator=(const TemplateDir&) = delete;

    void add(const std::string& name, const cv::Mat& picture) {
        core::write_png(map_dir() / core::utf8_path(name + ".png"), picture);
    }
    std::filesystem::path map_dir() const { return root_ / "templates" / "map"; }

private:
    // The post-increment keeps folder names apart within one process: its first object ends in _0,
    // the next in _1.
    static int& counter() {
        static int n = 0;
        return n;
    }
    std::filesystem::path root_;
};

}  // namespace brakken::test_support
