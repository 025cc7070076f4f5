#include <gtest/gtest.h>

#include <fstream>
#include <random>

#include <opencv2/imgproc.hpp>

#include "core/image_io.hpp"
#include "core/paths.hpp"
#include "items/identify.hpp"
#include "made_up.hpp"

using namespace brakken;
using namespace brakken::items;

namespace {

using made_up::map_of;

cv::Mat icon(int seed, cv::Size size = {62, 62}) { return made_up::textured(size, seed, 2.0); }

// A pop-up of four boxes on a slate background, each box with its own icon.
struct PopUp {
    BgrFrame frame{cv::Mat(900, 1600, CV_8UC3, cv::Scalar(90, 60, 50))};
    void put(int box, const cv::Mat& picture, int x_in_box, int y_in_box = 4) {
        const int top = std::array{223, 355, 486, 616}[static_cast<std::size_t>(box)];
        picture.copyTo(frame.mat(cv::Rect(541 + x_in_box, top + y_in_box, picture.cols, picture.rows)));
    }
};

struct TempFolder {
    std::filesystem::path path;
    explicit TempFolder(const std::string& name)
        : path(std::filesystem::temp_directory_path() / core::utf8_path(name + std::to_string(std::random_device{}()))) {
        std::filesystem::remove_all(path);
        std::filesystem::create_directories(path);
    }
    ~TempFolder() { std::filesystem::remove_all(path); }
    std::filesystem::path operator/(const std::string& file) const { return path / core::utf8_path(file); }
};

}  // namespace

TEST(Identify, NamesEveryBoxWherePutAndLeavesUnknownIconsUnnamed) {
    PopUp p;
    p.put(0, icon(1), 7);
    p.put(1, icon(2), 17);  // a ribbon shifts the icon to the right
    p.put(2, icon(3), 7, 2);
    p.put(3, icon(99), 7);  // no template for it
    const TemplateMap templates = map_of({{"마늘", icon(2)}, {"채찍", icon(1)}, {"빈책", icon(3)}, {"날개", icon(4)}});
    const auto options = identify_all(p.frame, 4, templates);
    ASSERT_EQ(options.size(), 4u);
    const std::vector<std::optional<std::string>> names = {"채찍", "마늘", "빈책", std::nullopt};
    const std::vector<std::array<int, 2>> positions = {{548, 227}, {558, 359}, {548, 488}};
    for (std::size_t b = 0; b < 3; ++b) {
        SCOPED_TRACE(b);
        EXPECT_EQ(options[b].name, names[b]);
        EXPECT_NEAR(options[b].score, 1.0, 1e-5);
        EXPECT_EQ(options[b].pos, positions[b]);
    }
    EXPECT_FALSE(options[3].name);
    EXPECT_LT(options[3].score, 0.8);
    EXPECT_GT(options[3].score, -1.0);
    EXPECT_TRUE(options[3].pos);
    // One box at a time gives the same records.
    for (int b = 0; b < 4; ++b) {
        const OptionRecord one = identify_option(p.frame, b, templates);
        EXPECT_EQ(one.name, options[static_cast<std::size_t>(b)].name);
        EXPECT_EQ(one.score, options[static_cast<std::size_t>(b)].score);
        EXPECT_EQ(one.pos, options[static_cast<std::size_t>(b)].pos);
    }
}

TEST(Identify, ThresholdIsInclusiveAndScoreAndPositionStayBelowIt) {
    PopUp p;
    cv::Mat faded = icon(5);
    cv::RNG rng(3);
    cv::Mat noise(faded.size(), CV_8UC3);
    rng.fill(noise, cv::RNG::UNIFORM, 0, 90);
    faded += noise;
    p.put(0, faded, 30);
    const TemplateMap templates = map_of({{"성수", icon(5)}});
    const OptionRecord at = identify_option(p.frame, 0, templates, 0.0);
    ASSERT_GT(at.score, 0.3);
    ASSERT_LT(at.score, 0.99);
    EXPECT_EQ(identify_option(p.frame, 0, templates, at.score).name, "성수");
    const OptionRecord below = identify_option(p.frame, 0, templates, std::nextafter(at.score, 2.0));
    EXPECT_FALSE(below.name);
    EXPECT_EQ(below.score, at.score);
    EXPECT_EQ(below.pos, (std::array<int, 2>{571, 227}));
}

TEST(Identify, EqualScoresGoToTheTemplateThatSortsFirst) {
    PopUp p;
    p.put(0, icon(6), 7);
    const TemplateMap templates = map_of({{"가", icon(6)}, {"나", icon(6)}});
    EXPECT_EQ(identify_option(p.frame, 0, templates).name, "가");
}

TEST(Identify, TemplatesTallerThanABoxAreNeverTried) {
    // Box heights are 124, 123, 122 and 123 rows; all are 517 columns wide.
    PopUp p;
    const TemplateMap tall = map_of({{"123행", icon(7, {40, 123})}});
    const auto options = identify_all(p.frame, 4, tall, 0.8);
    EXPECT_GT(options[0].score, -1.0);
    EXPECT_GT(options[1].score, -1.0);
    EXPECT_EQ(options[2].score, -1.0);
    EXPECT_FALSE(options[2].pos);
    EXPECT_GT(options[3].score, -1.0);
    const TemplateMap wide = map_of({{"넓음", icon(7, {518, 20})}});
    EXPECT_EQ(identify_option(p.frame, 0, wide).score, -1.0);
    EXPECT_EQ(_box_region(p.frame.mat, 2).size(), cv::Size(517, 122));
}

TEST(Identify, NoTemplatesNoBoxesAndBadIndexes) {
    PopUp p;
    const auto none = identify_all(p.frame, 3, {});
    ASSERT_EQ(none.size(), 3u);
    for (const auto& o : none) {
        EXPECT_FALSE(o.name);
        EXPECT_EQ(o.score, -1.0);
        EXPECT_FALSE(o.pos);
    }
    EXPECT_TRUE(identify_all(p.frame, 0, map_of({{"a", icon(1)}})).empty());
    EXPECT_THROW(identify_all(p.frame, 5, {}), std::out_of_range);
    EXPECT_THROW(identify_option(p.frame, -1, {}), std::out_of_range);
}

TEST(Identify, PicturesThatAreNotColourTemplatesArePassedOver) {
    PopUp p;
    p.put(0, icon(4), 7);
    const TemplateMap odd = map_of({{"가", cv::Mat(62, 62, CV_8UC1, cv::Scalar(5))}, {"나", cv::Mat()}, {"다", icon(4)}});
    const OptionRecord o = identify_option(p.frame, 0, odd);
    EXPECT_EQ(o.name, "다");
}

TEST(Identify, SmallFramesAreClippedNotRead) {
    BgrFrame small(cv::Mat(300, 700, CV_8UC3, cv::Scalar(1, 2, 3)));
    EXPECT_EQ(_box_region(small.mat, 0).size(), cv::Size(700 - 541, 300 - 223));
    EXPECT_TRUE(_box_region(small.mat, 1).empty());
    const auto options = identify_all(small, 2, map_of({{"a", icon(1)}}));
    EXPECT_EQ(options[1].score, -1.0);
}

// The empty grab of a minimised window, or a frame of another type, holds no box to search:
// every box gets the record of no match, even where the icon would be seen in colour.
TEST(Identify, FramesThatAreNotColourShowNoOption) {
    PopUp p;
    p.put(0, icon(4), 7);
    cv::Mat grey, bgra, wide;
    cv::cvtColor(p.frame.mat, grey, cv::COLOR_BGR2GRAY);
    cv::cvtColor(p.frame.mat, bgra, cv::COLOR_BGR2BGRA);
    p.frame.mat.convertTo(wide, CV_16UC3, 257.0);
    const auto templates = map_of({{"다", icon(4)}});
    ASSERT_EQ(identify_all(p.frame, 4, templates)[0].name, "다");
    for (const cv::Mat& frame : {cv::Mat(), grey, bgra, wide}) {
        SCOPED_TRACE(frame.type());
        const auto options = identify_all(BgrFrame(frame), 4, templates);
        ASSERT_EQ(options.size(), 4u);
        for (const auto& o : options) {
            EXPECT_FALSE(o.name);
            EXPECT_EQ(o.score, -1.0);
            EXPECT_FALSE(o.pos);
        }
    }
}

TEST(LoadTemplates, ReadsPngFilesDirectlyInTheFolderSortedByName) {
    TempFolder dir("아이콘_");
    core::write_png(dir / "채찍.png", icon(1));
    core::write_png(dir / "날개#2.png", icon(2));
    core::write_png(dir / "날개.png", icon(3));
    cv::Mat grey(10, 10, CV_8UC1, cv::Scalar(77));
    core::write_png(dir / "회색.png", grey);
    cv::Mat alpha(10, 12, CV_8UC4, cv::Scalar(1, 2, 3, 0));
    core::write_png(dir / "투명.png", alpha);
    std::ofstream(dir / "깨짐.png") << "not a picture";
    core::write_png(dir / "CHEST.PNG", icon(5));  // the ending in capitals, as Windows often writes it
    std::ofstream(dir / "메모.txt") << "ignored";
    std::filesystem::create_directories(dir / "_pending");
    core::write_png(dir / "_pending" / core::utf8_path("마늘.png"), icon(4));
    std::filesystem::create_directories(dir / "폴더.png");

    const TemplateMap t = load_templates(dir.path);
    std::vector<std::string> names;
    for (const auto& e : t) names.push_back(e.name);
    EXPECT_EQ(names, (std::vector<std::string>{"CHEST", "날개#2", "날개", "채찍", "투명", "회색"}));
    for (const auto& e : t) EXPECT_EQ(e.image.type(), CV_8UC3) << e.name;
    EXPECT_EQ(t[5].image.at<cv::Vec3b>(0, 0), cv::Vec3b(77, 77, 77));
    EXPECT_EQ(t[4].image.size(), cv::Size(12, 10));
    EXPECT_TRUE(load_templates(dir / "없음").empty());
}

// A template that is damaged, cannot tell anything apart (a flat picture scores 1.00 everywhere;
// a tiny or faint one scores high on noise) or whose name the reports cannot hold is named.
TEST(LoadTemplates, CheckedLoadNamesTheFileThatCannotServe) {
    cv::Mat faint = icon(6, {20, 20}) * 0.02 + cv::Scalar::all(100);  // pixels within about 3 levels
    const struct {
        std::string file;
        cv::Mat picture;  // empty: bytes that are no picture
        std::string says;
    } cases[] = {
        {"깨짐.png", {}, "깨짐.png: the template cannot be read"},
        {"평면.png", cv::Mat(40, 40, CV_8UC3, cv::Scalar(20, 200, 40)), "평면.png: the template is nearly flat"},
        {"희미.png", faint, "희미.png: the template is nearly flat"},
        {"점.png", cv::Mat(1, 1, CV_8UC3, cv::Scalar(0, 0, 255)), "점.png: the template is 1 x 1 pixels"},
        {"좁음.png", icon(7, {7, 30}), "좁음.png: the template is 7 x 30 pixels"},
#if !defined(_WIN32)
        // A name of bytes that are no UTF-8: only where file names are bytes (Windows keeps
        // UTF-16 names, which such a name cannot even be written as).
        {"\xff\xfe.png", icon(8), "\\xFF\\xFE.png: the file name is not UTF-8"},
#endif
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.says);
        TempFolder dir("아이콘_");
        core::write_png(dir / "채찍.png", icon(1));
        core::write_png(dir / "작은.png", icon(2, {8, 8}));  // the smallest that serves
        if (c.picture.empty()) std::ofstream(dir / c.file) << "not a picture";
        else core::write_png(dir / c.file, c.picture);
        try {
            (void)load_templates_checked(dir.path);
            ADD_FAILURE() << "the template was taken";
        } catch (const TemplateError& e) {
            EXPECT_NE(std::string(e.what()).find(c.says), std::string::npos) << e.what();
        }
        std::filesystem::remove(dir / c.file);
        EXPECT_EQ(load_templates_checked(dir.path).size(), 2u);
    }
    EXPECT_TRUE(load_templates_checked(std::filesystem::temp_directory_path() / "없음_brakken").empty());
}

TEST(LoadTemplates, MergeKeepsFirstOrderAndSecondPictures) {
    const TemplateMap first = map_of({{"a", icon(1)}, {"b", icon(2)}});
    const TemplateMap second = map_of({{"c", icon(3)}, {"a", icon(4)}});
    const TemplateMap merged = merge_templates(first, second);
    ASSERT_EQ(merged.size(), 3u);
    EXPECT_EQ(merged[0].name, "a");
    EXPECT_EQ(merged[0].image.data, second[1].image.data);
    EXPECT_EQ(merged[1].name, "b");
    EXPECT_EQ(merged[2].name, "c");
}

TEST(TemplateCache, ReplacedPictureIsPreparedAnew) {
    PopUp p;
    p.put(0, icon(8), 7);
    TemplateMap templates = map_of({{"x", icon(9)}});
    EXPECT_FALSE(identify_option(p.frame, 0, templates).name);
    templates[0].image = icon(8);  // same entry, same cache, new picture
    EXPECT_EQ(identify_option(p.frame, 0, templates).name, "x");
}
