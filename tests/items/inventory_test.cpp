#include <gtest/gtest.h>

#include <opencv2/imgproc.hpp>

#include "items/inventory.hpp"
#include "made_up.hpp"

using namespace brakken;
using namespace brakken::items;

namespace {

const cv::Vec3b GOLD{40, 190, 235};     // blue, green, red
const cv::Vec3b SOCKET{80, 55, 62};
const cv::Vec3b PANEL{70, 30, 35};      // the list's dark backdrop: neither gold nor socket

using made_up::map_of;

cv::Mat icon(int seed, cv::Size size = {34, 34}) { return made_up::textured(size, seed, 1.2); }

// A made-up pause screen: item columns of sockets and pips with their icons above.
struct PauseScreen {
    BgrFrame frame{cv::Mat(900, 1600, CV_8UC3, cv::Scalar(20, 90, 40))};
    cv::Mat inv = frame.mat(cv::Rect(95, 45, 255, 655));
    PauseScreen() { inv.setTo(cv::Scalar(PANEL)); }

    void pip(int x, int y, bool lit) {
        inv(cv::Rect(x - 2, y - 2, 11, 11)).setTo(cv::Scalar(SOCKET));
        if (lit) inv(cv::Rect(x, y, 7, 7)).setTo(cv::Scalar(GOLD));
    }
    // An item at `col` whose first pip row is at `y`: sockets in rows of three, `level` lit.
    void item(int col, int y, int sockets, int level, const cv::Mat& picture = {}) {
        for (int i = 0; i < sockets; ++i) pip(8 + 38 * col + std::array{0, 11, 23}[i % 3], y + 12 * (i / 3), i < level);
        if (!picture.empty()) picture.copyTo(inv(cv::Rect(8 + 38 * col - 2, y - 3 - 34, 34, 34)));
    }
};

// A level-up icon whose inner 48 x 48 shrinks to `inner34`: a 7-pixel gold frame around it.
cv::Mat level_up_icon(const cv::Mat& inner48) {
    cv::Mat out(62, 62, CV_8UC3, cv::Scalar(30, 170, 220));
    inner48.copyTo(out(cv::Rect(7, 7, 48, 48)));
    return out;
}

}  // namespace

TEST(GoldMask, StrictBoundsAndOrder) {
    struct Case {
        int r, g, b;
        bool gold;
    };
    const std::vector<Case> cases = {
        {235, 190, 40, true},  {180, 150, 40, false}, {181, 150, 40, true},  {220, 140, 40, false},
        {220, 141, 40, true},  {230, 215, 40, false}, {230, 214, 40, true},  {220, 160, 130, false},
        {220, 160, 129, true}, {200, 200, 40, false},
    };
    cv::Mat px(1, static_cast<int>(cases.size()), CV_8UC3);
    for (std::size_t i = 0; i < cases.size(); ++i)
        px.at<cv::Vec3b>(0, static_cast<int>(i)) = cv::Vec3b(static_cast<uchar>(cases[i].b), static_cast<uchar>(cases[i].g),
                                                             static_cast<uchar>(cases[i].r));
    const cv::Mat mask = _gold_mask(px);
    for (std::size_t i = 0; i < cases.size(); ++i)
        EXPECT_EQ(mask.at<uchar>(0, static_cast<int>(i)), cases[i].gold ? 255 : 0)
            << cases[i].r << "," << cases[i].g << "," << cases[i].b;
}

TEST(SocketRatio, RingIsClippedAndColoursInclusive) {
    cv::Mat m(20, 20, CV_8UC3, cv::Scalar(SOCKET));
    EXPECT_DOUBLE_EQ(_socket_ratio(m, 5, 5), 1.0);
    m.at<cv::Vec3b>(3, 3) = cv::Vec3b(101, 55, 62);  // blue one too high
    m.at<cv::Vec3b>(3, 4) = cv::Vec3b(100, 75, 80);  // the upper bounds themselves
    m.at<cv::Vec3b>(3, 5) = cv::Vec3b(55, 40, 45);   // the lower bounds themselves
    EXPECT_DOUBLE_EQ(_socket_ratio(m, 5, 5), 71.0 / 72.0);
    // At the corner only the part of the ring inside the picture counts: 9 x 9 - 49 = 32.
    EXPECT_DOUBLE_EQ(_socket_ratio(m, 0, 0), 1.0);
    EXPECT_DOUBLE_EQ(_socket_ratio(cv::Mat(7, 7, CV_8UC3, cv::Scalar(SOCKET)), 0, 0), 0.0);
}

TEST(FindPips, ExactSizeAndDarkSocketOnly) {
    cv::Mat m(40, 120, CV_8UC3, cv::Scalar(PANEL));
    auto gold = [&](int x, int y, int w, int h) { m(cv::Rect(x, y, w, h)).setTo(cv::Scalar(GOLD)); };
    m(cv::Rect(3, 3, 11, 11)).setTo(cv::Scalar(SOCKET));
    gold(5, 5, 7, 7);  // a pip
    m(cv::Rect(20, 3, 11, 12)).setTo(cv::Scalar(SOCKET));
    gold(22, 5, 7, 8);  // 7 x 8: no pip
    gold(40, 5, 7, 7);  // no socket: a speck in an icon
    // Rings with 15 and with 14 socket pixels of 72: shares 0.208 and 0.194.
    for (const auto& [x0, socket_pixels] : {std::pair{60, 15}, std::pair{90, 14}}) {
        gold(x0, 5, 7, 7);
        int painted = 0;
        for (int y = 3; y < 14 && painted < socket_pixels; ++y)
            for (int x = x0 - 2; x < x0 + 9 && painted < socket_pixels; ++x)
                if (y < 5 || y >= 12 || x < x0 || x >= x0 + 7) {
                    m.at<cv::Vec3b>(y, x) = SOCKET;
                    ++painted;
                }
    }
    auto pips = find_pips(m);
    std::sort(pips.begin(), pips.end(), [](auto a, auto b) { return a.x < b.x; });
    EXPECT_EQ(pips, (std::vector<cv::Point>{{5, 5}, {60, 5}}));
    EXPECT_TRUE(find_pips(cv::Mat()).empty());
}

TEST(GroupShelves, RowsChainWhileTheStepStaysWithin25) {
    auto ys_of = [](const std::vector<std::vector<cv::Point>>& shelves) {
        std::vector<std::vector<int>> out;
        for (const auto& s : shelves) {
            std::vector<int> ys;
            for (const auto& p : s) ys.push_back(p.y);
            std::sort(ys.begin(), ys.end());
            out.push_back(ys);
        }
        return out;
    };
    EXPECT_TRUE(group_shelves({}).empty());
    EXPECT_EQ(ys_of(group_shelves({{8, 300}, {19, 312}, {8, 324}, {46, 350}})),
              (std::vector<std::vector<int>>{{300, 312, 324}, {350}}));
    EXPECT_EQ(ys_of(group_shelves({{8, 324}, {19, 312}, {8, 300}, {46, 349}})),
              (std::vector<std::vector<int>>{{300, 312, 324, 349}}));
    // Any number of rows chain as long as each step is small.
    EXPECT_EQ(group_shelves({{0, 0}, {0, 20}, {0, 40}, {0, 60}, {0, 80}}).size(), 1u);
}

TEST(ParseInventory, LevelsColumnsShelvesAndIconBoxesWithoutTemplates) {
    PauseScreen s;
    s.item(0, 52, 9, 8);  // a weapon at 8: the ninth socket unlit
    s.item(1, 52, 9, 1);
    s.item(2, 52, 6, 5);  // a passive at its maximum
    s.item(0, 148, 6, 2);
    s.item(3, 148, 9, 9);
    const auto items = parse_inventory(s.frame);
    ASSERT_EQ(items.size(), 5u);
    struct Want {
        int shelf, col, level;
    };
    const std::vector<Want> want = {{0, 0, 8}, {0, 1, 1}, {0, 2, 5}, {1, 0, 2}, {1, 3, 9}};
    for (std::size_t i = 0; i < items.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(items[i].shelf, want[i].shelf);
        EXPECT_EQ(items[i].col, want[i].col);
        EXPECT_EQ(items[i].level, want[i].level);
        EXPECT_FALSE(items[i].name);
        EXPECT_EQ(items[i].score, 0.0);
    }
    EXPECT_EQ(items[1].icon_box, (std::array<int, 4>{95 + 44, 45 + 15, 95 + 78, 45 + 49}));
    EXPECT_EQ(items[3].icon_box, (std::array<int, 4>{95 + 6, 45 + 111, 95 + 40, 45 + 145}));
    // With an empty template map nothing is matched either.
    EXPECT_EQ(parse_inventory(s.frame, items::TemplateMap{})[0].score, 0.0);
}

TEST(ParseInventory, ColumnsByFloorDivision) {
    PauseScreen s;
    s.pip(45, 100, true);
    s.pip(46 + 38, 100, true);  // column 2
    s.pip(3, 100, true);        // left of the first column: column -1
    const auto items = parse_inventory(s.frame);
    ASSERT_EQ(items.size(), 3u);
    EXPECT_EQ(items[0].col, -1);
    EXPECT_EQ(items[1].col, 0);
    EXPECT_EQ(items[2].col, 2);
    EXPECT_EQ(items[0].icon_box, (std::array<int, 4>{95 - 32, 45 + 63, 95 + 2, 45 + 97}));
}

TEST(ParseInventory, NamesFromLevelUpAndInventoryTemplatesOfAnySize) {
    PauseScreen s;
    const cv::Mat inner = icon(1, {48, 48});
    cv::Mat shrunk;
    cv::resize(inner, shrunk, {34, 34}, 0, 0, cv::INTER_AREA);
    const cv::Mat big = icon(2, {36, 36});
    cv::Mat big_shrunk;
    cv::resize(big, big_shrunk, {34, 34}, 0, 0, cv::INTER_AREA);
    s.item(0, 52, 9, 3, shrunk);
    s.item(1, 52, 6, 2, big_shrunk);
    s.item(2, 52, 6, 1, icon(3));
    s.item(3, 52, 6, 1, icon(4));  // no template
    // Gold specks inside an icon are no pips.
    s.inv(cv::Rect(8 + 38 * 3 + 5, 52 - 30, 7, 7)).setTo(cv::Scalar(GOLD));
    const auto templates = map_of(
        {{"채찍", level_up_icon(inner)}, {"날개#2", big}, {"빈책", icon(3)}, {"마늘", icon(9)}});
    const auto items = parse_inventory(s.frame, templates);
    ASSERT_EQ(items.size(), 4u);
    const std::vector<std::optional<std::string>> names = {"채찍", "날개", "빈책", std::nullopt};
    for (std::size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(items[i].name, names[i]);
        EXPECT_NEAR(*items[i].score, 1.0, 1e-5);
    }
    EXPECT_FALSE(items[3].name);
    EXPECT_LT(*items[3].score, 0.6);
    EXPECT_EQ(items[3].level, 1);
}

TEST(ParseInventory, ThresholdIsInclusive) {
    PauseScreen s;
    cv::Mat seen = icon(5);
    cv::Mat noise(seen.size(), CV_8UC3);
    cv::RNG(4).fill(noise, cv::RNG::UNIFORM, 0, 110);
    seen += noise;
    s.item(0, 52, 6, 1, seen);
    const auto templates = map_of({{"왕관", icon(5)}});
    const double score = *parse_inventory(s.frame, templates, 0.0)[0].score;
    ASSERT_GT(score, 0.2);
    ASSERT_LT(score, 0.95);
    EXPECT_EQ(parse_inventory(s.frame, templates, score)[0].name, "왕관");
    const auto below = parse_inventory(s.frame, templates, std::nextafter(score, 2.0))[0];
    EXPECT_FALSE(below.name);
    EXPECT_EQ(*below.score, score);
}

TEST(ParseInventory, NothingOnAnOrdinaryFrame) {
    BgrFrame frame(cv::Mat(900, 1600, CV_8UC3, cv::Scalar(60, 180, 230)));  // all gold, no sockets
    EXPECT_TRUE(parse_inventory(frame).empty());
    cv::Mat noise(900, 1600, CV_8UC3);
    cv::RNG(9).fill(noise, cv::RNG::UNIFORM, 0, 256);
    EXPECT_NO_THROW(parse_inventory(BgrFrame(noise), map_of({{"a", icon(1)}})));
    EXPECT_TRUE(parse_inventory(BgrFrame(cv::Mat(30, 40, CV_8UC3, cv::Scalar(0, 0, 0)))).empty());
}

// A pause screen grabbed empty (a minimised window) or as a picture of another type shows no
// inventory: its bytes are not blue-green-red triples, and a one-channel frame read as such would
// be read three times past its end.
TEST(ParseInventory, NothingOnFramesThatAreNotColour) {
    PauseScreen s;
    s.item(0, 52, 6, 3, icon(5));
    const auto templates = map_of({{"왕관", icon(5)}});
    ASSERT_EQ(parse_inventory(s.frame, templates).size(), 1u);
    cv::Mat grey, bgra;
    cv::cvtColor(s.frame.mat, grey, cv::COLOR_BGR2GRAY);
    cv::cvtColor(s.frame.mat, bgra, cv::COLOR_BGR2BGRA);
    for (const cv::Mat& frame : {cv::Mat(), grey, bgra}) {
        SCOPED_TRACE(frame.type());
        EXPECT_TRUE(parse_inventory(BgrFrame(frame), templates).empty());
        EXPECT_TRUE(find_pips(frame).empty());
    }
    EXPECT_EQ(match_inventory_icon(grey(cv::Rect(0, 0, 42, 42)), templates),
              (std::pair<std::optional<std::string>, double>{std::nullopt, 0.0}));
}

TEST(MatchInventoryIcon, EmptyWindowEmptyMapAndUnusableTemplates) {
    const auto templates = map_of({{"a", icon(1)}});
    EXPECT_EQ(match_inventory_icon(cv::Mat(), templates), (std::pair<std::optional<std::string>, double>{std::nullopt, 0.0}));
    EXPECT_EQ(match_inventory_icon(icon(1, {42, 42}), {}), (std::pair<std::optional<std::string>, double>{std::nullopt, -1.0}));
    // A tall sliver leaves nothing after the frame is cut: it is passed over.
    const auto sliver = map_of({{"가는", icon(2, {10, 50})}, {"b", icon(1)}});
    cv::Mat window(42, 42, CV_8UC3, cv::Scalar(0, 0, 0));
    icon(1).copyTo(window(cv::Rect(4, 4, 34, 34)));
    const auto [name, score] = match_inventory_icon(window, sliver);
    EXPECT_EQ(name, "b");
    EXPECT_NEAR(score, 1.0, 1e-5);
    // A window lower than an icon gets the icon squeezed to its size.
    cv::Mat low;
    cv::resize(icon(1), low, {42, 20}, 0, 0, cv::INTER_AREA);
    const auto squeezed = match_inventory_icon(low, templates);
    EXPECT_EQ(squeezed.first, "a");
    EXPECT_NEAR(squeezed.second, 1.0, 1e-5);
}

TEST(NormalizeName, PartBeforeTheFirstHash) {
    EXPECT_EQ(normalize_name(std::string("날개#2")), "날개");
    EXPECT_EQ(normalize_name(std::string("날개")), "날개");
    EXPECT_EQ(normalize_name(std::string("a#1#2")), "a");
    EXPECT_EQ(normalize_name(std::optional<std::string>()), std::nullopt);
}
