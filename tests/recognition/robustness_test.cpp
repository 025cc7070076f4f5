// Every recogniser answers plainly, whatever the picture.

#include <gtest/gtest.h>

#include "pictures.hpp"
#include "recognition/perceive.hpp"
#include "steering/maps.hpp"

using namespace brakken;
using namespace brakken::recognition;
using namespace brakken::testing_pictures;

namespace {

// The list varies size, channel count and depth, down to no pixels at all. The labels are more
// than messages: a later test picks its pictures by them, so renaming "black", "white" or "noise"
// would silently drop that picture there.
std::vector<std::pair<std::string, cv::Mat>> pictures() {
    std::vector<std::pair<std::string, cv::Mat>> p{
        {"black", cv::Mat(900, 1600, CV_8UC3, cv::Scalar::all(0))},
        {"white", cv::Mat(900, 1600, CV_8UC3, cv::Scalar::all(255))},
        {"noise", noise(1600, 900, 7)},
        {"coarse noise", [] {
             cv::Mat m;
             // Nearest-neighbour enlarging by ten turns each noise pixel into a flat 10 by 10
             // block with hard edges, which plain noise does not offer.
             cv::resize(noise(160, 90, 8), m, {1600, 900}, 0, 0, cv::INTER_NEAREST);
             return m;
         }()},
        {"empty", cv::Mat()},
        {"one pixel", cv::Mat(1, 1, CV_8UC3, cv::Scalar::all(128))},
        {"small", noise(300, 200, 9)},
        {"tall", noise(20, 1200, 10)},
        {"larger", noise(1920, 1080, 11)},
        {"grey", cv::Mat(900, 1600, CV_8UC1, cv::Scalar::all(90))},
        {"alpha", cv::Mat(900, 1600, CV_8UC4, cv::Scalar(75, 79, 116, 255))},
        {"16 bit", cv::Mat(900, 1600, CV_16UC3, cv::Scalar::all(1000))},
        {"float", cv::Mat(900, 1600, CV_32FC3, cv::Scalar::all(0.5))},
    };
    return p;
}

}  // namespace

TEST(Robustness, EveryRecogniserAnswersPlainlyOnAnyPicture) {
    // Templates of every title, so the title matches run on these pictures too.
    TempDataDir data("robust");
    unsigned seed = 40;
    // A new seed for each title keeps the templates different from one another. At 150 by 40 they
    // are larger than some of the pictures, such as the single pixel and the one 20 wide, so the
    // matches also meet windows with no room for the template.
    for (const MenuSpot& s : detail::MENU_SPOTS) data.put_menu(std::string(s.name), noise(150, 40, seed++));

    for (const auto& [label, mat] : pictures()) {
        SCOPED_TRACE(label);
        const RgbFrame img(mat);
        // The whole block is one statement to the macro: an exception skips the remaining checks
        // for this picture, is reported under its label, and the loop goes on to the next.
        EXPECT_NO_THROW({
            const int boxes = count_option_boxes(img);
            EXPECT_GE(boxes, 0);
            EXPECT_LE(boxes, 4);
            for (const ScreenTest& t : POPUP_TESTS) (void)t.test(img);
            (void)has_resource_buttons(img);
            for (int i = 0; i < 4; ++i) {
                (void)has_evo_marker(img, i);
                // Only indexes 0 to 3 may be asked here, because an index outside the layout does
                // throw, whatever the picture.
                EXPECT_TRUE(classify_option_kind(img, i) == "always" || classify_option_kind(img, i) == "normal");
                (void)crop_option(img, i);
            }
            (void)crop_all_options(img);
            for (const ScreenTest& t : SCREEN_TESTS) (void)t.test(img);
            EXPECT_GE(count_owned_arcana_icons(img), 0);
            const double hp = hp_ratio(img);
            EXPECT_GE(hp, 0.0);
            EXPECT_LE(hp, 1.0);

            const steering::ThreatGemMaps m = steering::maps(BgrFrame(mat));
            for (const auto* map : {&m.threat, &m.gems})
                for (const auto& row : *map)
                    for (float v : row) {
                        // Both bounds also catch a NaN, since any ordered comparison with one is
                        // false.
                        EXPECT_GE(v, 0.0f);
                        EXPECT_LE(v, 1.0f);
                    }
            const float danger = steering::danger_level(m.threat);
            EXPECT_GE(danger, 0.0f);
            EXPECT_LE(danger, 1.0f);
        });
    }
}

TEST(Robustness, PlainPicturesAreNoScreenAtAll) {
    // With a template on disk for each title, the false answers below come from real matches and
    // not from missing files.
    TempDataDir data("plain");
    unsigned seed = 60;
    for (const MenuSpot& s : detail::MENU_SPOTS) data.put_menu(std::string(s.name), noise(150, 40, seed++));
    for (const auto& [label, mat] : pictures()) {
        // The other pictures are left out because some may rightly resemble a screen: "alpha", for
        // one, is filled with 75, 79, 116, the slate colour of the popups.
        if (label != "black" && label != "white" && label != "noise") continue;
        SCOPED_TRACE(label);
        const RgbFrame img(mat);
        EXPECT_FALSE(is_levelup_popup(img));
        EXPECT_FALSE(is_treasure_popup(img));
        EXPECT_FALSE(is_menu_screen(img));
        EXPECT_FALSE(is_arcana_screen(img));
        EXPECT_FALSE(is_stage_cleared(img));
        EXPECT_FALSE(is_revive_screen(img));
        EXPECT_FALSE(is_game_over_exit(img));
        EXPECT_EQ(count_owned_arcana_icons(img), 0);
        // With no health bar to be seen the ratio is 1.0, full health, not 0.
        EXPECT_DOUBLE_EQ(hp_ratio(img), 1.0);
    }
}
