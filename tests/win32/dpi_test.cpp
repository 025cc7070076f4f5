#define WIN32_LEAN_AND_MEAN
#define NOMINMAX
#include <windows.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/platform.hpp"
#include "platform/win32/win32_dpi.hpp"
#include "support/test_window_process.hpp"

namespace brakken::platform::win32 {
namespace {

// Entry points that only note their calls; a letter per entry point, in call order.
struct Recorder {
    std::string calls;
    DpiEntryPoints with(const std::string& present) {
        DpiEntryPoints out;
        if (present.find('c') != std::string::npos) out.set_context_per_monitor_v2 = [this] { calls += 'c'; };
        if (present.find('s') != std::string::npos) out.set_awareness_per_monitor = [this] { calls += 's'; };
        if (present.find('a') != std::string::npos) out.set_system_aware = [this] { calls += 'a'; };
        return out;
    }
};

TEST(DpiForms, EachFormTakesTheFirstEntryPointItFinds) {
    struct Case {
        const char* present;  // c: context (v2), s: shcore per-monitor, a: system aware
        const char* launcher_calls;
        const char* capture_calls;
    };
    const Case cases[] = {
        {"csa", "c", "s"}, {"sa", "s", "s"}, {"ca", "c", "a"}, {"a", "a", "a"}, {"c", "c", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.present);
        Recorder launcher, capture;
        apply_launcher_form(launcher.with(c.present));
        apply_capture_form(capture.with(c.present));
        EXPECT_EQ(launcher.calls, c.launcher_calls);
        EXPECT_EQ(capture.calls, c.capture_calls);
    }
}

TEST(DpiForms, WithoutAnyEntryPointTheLauncherFormEndsStartUpAndTheCaptureFormCarriesOn) {
    Recorder none;
    EXPECT_THROW(apply_launcher_form(none.with("")), PlatformError);
    EXPECT_NO_THROW(apply_capture_form(none.with("")));
}

TEST(DpiForms, TheRunningSystemOffersAllThreeEntryPoints) {
    const auto entry_points = system_dpi_entry_points();
    EXPECT_TRUE(entry_points.set_context_per_monitor_v2);
    EXPECT_TRUE(entry_points.set_awareness_per_monitor);
    EXPECT_TRUE(entry_points.set_system_aware);
}

// Awareness is set once per process, so each order runs in a fresh helper process: the
// awareness goes from unaware to per-monitor, and a second form, refused because it is already
// set, is no error and changes nothing.
TEST(DpiForms, OnTheRunningSystemTheFirstFormSetStaysInForce) {
    struct Case {
        std::vector<std::wstring> forms;
        std::string already_set;
        std::string awareness;  // on Windows: per-monitor (2), and whether it is version 2
    };
    const Case cases[] = {
        {{}, "already_set=0", "awareness=0 v2=0"},
        {{L"launcher"}, "already_set=1", "awareness=2 v2=1"},
        {{L"capture"}, "already_set=1", "awareness=2 v2=0"},
        {{L"launcher", L"capture"}, "already_set=1", "awareness=2 v2=1"},
        {{L"capture", L"launcher"}, "already_set=1", "awareness=2 v2=0"},
    };
    // Wine treats every process as aware from its start, so there the forms can only be seen to
    // run without error; what they set is checked on Windows.
    const bool on_wine = GetProcAddress(GetModuleHandleW(L"ntdll.dll"), "wine_get_version") != nullptr;
    for (const auto& c : cases) {
        const std::string expected = on_wine ? "awareness=" : c.awareness + " " + c.already_set;
        std::vector<std::wstring> args{L"dpi"};
        args.insert(args.end(), c.forms.begin(), c.forms.end());
        const auto result = win32_test::run_program(win32_test::program_folder() + L"\\brakken_input_probe.exe", args);
        SCOPED_TRACE(result.output);
        EXPECT_EQ(result.exit_code, 0u);
        EXPECT_NE(result.output.find(expected), std::string::npos) << expected;
    }
}

}  // namespace
}  // namespace brakken::platform::win32
