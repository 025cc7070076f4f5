#include <algorithm>
#include <map>

#include "platform/testkit/wait.hpp"
#include "platform/x11_fixture.hpp"

namespace brakken::testkit {
namespace {

using platform::Region;
using platform::WindowEntry;

std::vector<WindowId> handles(const std::vector<WindowEntry>& list) {
    std::vector<WindowId> out;
    for (const auto& e : list) out.push_back(e.handle);
    return out;
}

using WindowList = X11Backend;

TEST_F(WindowList, WalksTheTreeWithoutAManagerAndFollowsTheClientListWithOne) {
    const WindowId a = x.create(titled("alpha", 200, 100));
    WindowRequest hidden = titled("hidden", 200, 100);
    hidden.mapped = false;
    const WindowId b = x.create(hidden);
    WindowRequest popup = titled("popup", 200, 100);
    popup.override_redirect = true;
    x.create(popup);
    WindowRequest bordered = titled("delta", 300, 120);
    bordered.border = 4;
    const WindowId d = x.create(bordered);

    // Without a manager: stacking order, viewable clients only, the outer size with the border.
    const auto walked = plat->windows().list_windows();
    EXPECT_EQ(handles(walked), (std::vector<WindowId>{a, d}));
    EXPECT_EQ(walked[1].width, 308);
    EXPECT_EQ(walked[1].height, 128);

    // A client list left behind by a manager that is gone does not count.
    x.set_client_list({d, b});
    EXPECT_EQ(handles(plat->windows().list_windows()), (std::vector<WindowId>{a, d}));

    // A live manager's list is taken in its order; an unmapped client in it is still skipped.
    x.publish_wm_check();
    x.set_client_list({d, b, a});
    EXPECT_EQ(handles(plat->windows().list_windows()), (std::vector<WindowId>{d, a}));
}

TEST_F(WindowList, FindsClientsInsideFramesOfAManagerWithoutAClientList) {
    const WindowId a = x.create(titled("Vampire Survivors", 400, 300));
    const WindowId b = x.create(titled("other", 200, 100));
    x.frame(a, 7);
    const auto list = plat->windows().list_windows();
    ASSERT_EQ(handles(list), (std::vector<WindowId>{b, a}));
    EXPECT_EQ(list[1].title, "Vampire Survivors");
    EXPECT_EQ(list[1].width, 414);
    EXPECT_EQ(list[1].height, 314);
    EXPECT_EQ(plat->windows().client_region(a), (Region{37 + 7, 53 + 7, 400, 300}));

    x.focus(a);
    EXPECT_EQ(plat->windows().foreground(), a);
}

TEST_F(WindowList, TitleComesFromNetWmNameThenWmName) {
    struct Case {
        std::optional<std::string> net_wm_name, wm_name;
        std::string title;
    };
    const std::vector<Case> cases = {
        {"뱀파이어 Vampire Survivors", "other", "뱀파이어 Vampire Survivors"},
        {std::nullopt, "Caf\xE9 Vampire", "Café Vampire"},  // WM_NAME is Latin-1
        {std::nullopt, std::nullopt, ""},
    };
    std::map<WindowId, std::string> expected;
    for (const auto& c : cases) {
        WindowRequest request;
        request.net_wm_name = c.net_wm_name;
        request.wm_name = c.wm_name;
        request.width = 200;
        request.height = 100;
        expected[x.create(request)] = c.title;
    }
    const auto list = plat->windows().list_windows();
    ASSERT_EQ(list.size(), cases.size());
    for (const auto& e : list) EXPECT_EQ(e.title, expected.at(e.handle));
}

TEST_F(WindowList, OwnerComesFromNetWmPid) {
    WindowRequest mine = titled("Brakken - Vampire Survivors", 300, 200);
    mine.pid = static_cast<long>(plat->windows().current_pid());
    const WindowId own = x.create(mine);
    const WindowId anonymous = x.create(titled("Vampire Survivors", 300, 200));
    EXPECT_EQ(plat->windows().owner_pid(own), plat->windows().current_pid());
    EXPECT_EQ(plat->windows().owner_pid(anonymous), std::nullopt);
}

using ClientRegion = X11Backend;

TEST_F(ClientRegion, IsTheInsideOfTheWindowInRootCoordinates) {
    WindowRequest request = titled("Vampire Survivors", 640, 360);
    request.x = 40;
    request.y = 30;
    request.border = 5;
    const WindowId w = x.create(request);
    EXPECT_EQ(plat->windows().client_region(w), (Region{45, 35, 640, 360}));

    x.unmap(w);
    EXPECT_EQ(plat->windows().client_region(w), (Region{45, 35, 0, 0}));
}

TEST_F(ClientRegion, OfAVanishedWindowIsZeroAndNothingFails) {
    const WindowId w = x.create(titled("Vampire Survivors", 640, 360));
    x.destroy(w);
    auto& ws = plat->windows();
    EXPECT_EQ(ws.client_region(w), Region{});
    EXPECT_EQ(ws.owner_pid(w), std::nullopt);
    EXPECT_NO_THROW(ws.restore(w));
    EXPECT_NO_THROW(ws.set_foreground(w));
    EXPECT_TRUE(ws.list_windows().empty());
    EXPECT_EQ(ws.foreground(), 0u);
}

using Foreground = X11Backend;

TEST_F(Foreground, WithoutAManagerFollowsTheInputFocusUpToTheTopLevelWindow) {
    auto& ws = plat->windows();
    const WindowId a = x.create(titled("alpha", 200, 100));
    const WindowId b = x.create(titled("beta", 200, 100));
    ws.set_foreground(a);
    EXPECT_EQ(ws.foreground(), a);
    ws.set_foreground(b);
    EXPECT_EQ(ws.foreground(), b);

    x.focus(x.create_child(a));
    EXPECT_EQ(ws.foreground(), a);
}

TEST_F(Foreground, RestoreMapsAnUnmappedWindowAgain) {
    auto& ws = plat->windows();
    const WindowId w = x.create(titled("Vampire Survivors", 320, 200));
    x.unmap(w);
    ws.restore(w);
    EXPECT_TRUE(wait_until([&] { return ws.client_region(w).width == 320; }, 5.0));
}

TEST(OpenX11Platform, ReportsADisplayThatCannotBeOpened) {
    EXPECT_THROW(platform::open_x11_platform(":999999"), platform::PlatformError);
}

}  // namespace
}  // namespace brakken::testkit
