// The template pack: the folders and file names the readers look for, Korean names included,
// written the same way every time.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>

#include "core/image_io.hpp"
#include "core/paths.hpp"
#include "sim/items.hpp"
#include "sim/sim.hpp"
#include "sim/template_pack.hpp"

namespace brakken::sim {
namespace {

namespace fs = std::filesystem;

struct TempDir {
    fs::path path;
    TempDir() {
        path = fs::temp_directory_path() / ("brakken_sim_pack_" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) +
                                            "_" + ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(path);
    }
    ~TempDir() { fs::remove_all(path); }
};

std::set<std::string> names_in(const fs::path& dir) {
    std::set<std::string> names;
    for (const auto& entry : fs::directory_iterator(dir)) names.insert(core::path_utf8(entry.path().filename()));
    return names;
}

std::string bytes_of(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

TEST(TemplatePack, FoldersAndNames) {
    TempDir dir;
    const PackReport report = export_templates(dir.path);
    EXPECT_EQ(names_in(dir.path), (std::set<std::string>{"chars", "icons", "inv_icons", "map", "map_chest", "map_items", "menu"}));
    EXPECT_EQ(names_in(dir.path / "menu"),
              (std::set<std::string>{"title_main.png", "title_char.png", "title_stage.png", "title_randomazzo.png", "title_result.png",
                                     "title_gameover.png", "title_stage_cleared.png"}));
    EXPECT_EQ(names_in(dir.path / "map"), (std::set<std::string>{"chest.png", "chest_open.png", "arcana_chest.png", "chicken.png"}));
    EXPECT_EQ(names_in(dir.path / "map_items"), (std::set<std::string>{"빈책.png", "돌가면.png"}));
    EXPECT_EQ(names_in(dir.path / "map_chest"), (std::set<std::string>{"상자.png"}));
    std::set<std::string> chars;
    for (std::string_view name : CHARACTER_NAMES) chars.insert(std::string(name) + ".png");
    EXPECT_EQ(names_in(dir.path / "chars"), chars);
    std::set<std::string> icons;
    for (const ItemInfo& info : item_catalogue()) icons.insert(std::string(info.name) + ".png");
    EXPECT_EQ(names_in(dir.path / "icons"), icons);
    // Inventory icons: every item that can be held, and variants named "name#N" of known items.
    for (const std::string& file : names_in(dir.path / "inv_icons")) {
        const std::string name = file.substr(0, file.find_first_of("#."));
        const ItemInfo* info = find_item(name);
        ASSERT_NE(info, nullptr) << file;
        EXPECT_NE(info->cls, ItemClass::Consumable) << file;
    }
    int files = 0;
    for (const auto& entry : fs::recursive_directory_iterator(dir.path)) files += entry.is_regular_file();
    EXPECT_EQ(files, report.files);
}

TEST(TemplatePack, FilesHoldThePicturesAndAreWrittenTheSameEachTime) {
    TempDir first, second;
    export_templates(first.path);
    export_templates(second.path);
    const TemplatePack pack = make_template_pack();
    for (const auto& [folder, files] : pack) {
        for (const auto& [name, picture] : files) {
            const fs::path a = first.path / core::utf8_path(folder) / core::utf8_path(name + ".png");
            const auto decoded = core::read_image(a);
            ASSERT_TRUE(decoded) << core::path_utf8(a);
            EXPECT_EQ(cv::norm(*decoded, picture, cv::NORM_INF), 0) << core::path_utf8(a);
            EXPECT_EQ(bytes_of(a), bytes_of(second.path / core::utf8_path(folder) / core::utf8_path(name + ".png"))) << name;
        }
    }
}

TEST(TemplatePack, TemplatesHaveTheirScreensSizes) {
    const TemplatePack pack = make_template_pack();
    for (const auto& [name, t] : pack.at("icons")) EXPECT_EQ(t.size(), cv::Size(62, 62)) << name;
    for (const auto& [name, t] : pack.at("inv_icons")) EXPECT_EQ(t.size(), cv::Size(34, 34)) << name;
    for (const auto& [name, t] : pack.at("menu")) EXPECT_EQ(t.size(), title_spot(name.c_str()).rect.size()) << name;
}

TEST(TemplatePack, UnwritablePlaceIsReportedByName) {
    TempDir dir;
    fs::create_directories(dir.path);
    std::ofstream(dir.path / "menu") << "a file where a folder should be";
    try {
        export_templates(dir.path);
        FAIL() << "no error";
    } catch (const std::runtime_error& e) {
        EXPECT_NE(std::string(e.what()).find("menu"), std::string::npos) << e.what();
    }
}

}  // namespace
}  // namespace brakken::sim
