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

// Awareness is set once per process, so each order runs in a fresh helper process.
TEST(DpiForms, OnTheRunningSystemTheFirstFormSetStaysInForce) {
    struct Case {
        std::vector<std::wstring> forms;
        const char* expected;
    };
    const Case cases[] = {
        {{L"launcher"}, "awareness=2 v2=1"},
        {{L"capture"}, "awareness=2 v2=0"},
        {{L"launcher", L"capture"}, "awareness=2 v2=1"},
        {{L"capture", L"launcher"}, "awareness=2 v2=0"},
    };
    for (const auto& c : cases) {
        std::vector<std::wstring> args{L"dpi"};
        args.insert(args.end(), c.forms.begin(), c.forms.end());
        const auto result = win32_test::run_program(win32_test::program_folder() + L"\\brakken_input_probe.exe", args);
        SCOPED_TRACE(result.output);
        EXPECT_EQ(result.exit_code, 0u);
        EXPECT_NE(result.output.find(c.expected), std::string::npos) << c.expected;
    }
}

}  // namespace
}  // namespace brakken::platform::win32
