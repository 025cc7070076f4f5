#pragma once
// Starts the test window program for a test and reads back what it recorded.

#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace brakken::win32_test {

struct RecordLine {
    std::string kind;                       // "key_down", "button_up", "wheel", ...
    std::map<std::string, long long> values;  // "vk" -> 38, "x" -> 815, ...
};

class TestWindowProcess {
public:
    // Starts the window with extra arguments (see test_window/main.cpp) and waits for it to be
    // shown. Throws std::runtime_error when it does not come up.
    explicit TestWindowProcess(const std::vector<std::wstring>& extra_args = {});
    ~TestWindowProcess();  // closes the window and waits for the program to end
    TestWindowProcess(const TestWindowProcess&) = delete;
    TestWindowProcess& operator=(const TestWindowProcess&) = delete;

    std::uintptr_t window() const { return window_; }
    std::uintptr_t narrow_window() const { return narrow_window_; }
    std::uint64_t pid() const { return pid_; }

    std::vector<RecordLine> lines() const;
    // The record's lines of `kind` once there are at least `count` of them, or what there is
    // after `timeout_s` seconds (the test's checks then tell what is missing).
    std::vector<RecordLine> wait_for(std::string_view kind, std::size_t count, double timeout_s = 10.0) const;

private:
    std::wstring record_path_;
    void* process_ = nullptr;
    std::uintptr_t window_ = 0;
    std::uintptr_t narrow_window_ = 0;
    std::uint64_t pid_ = 0;
    unsigned long thread_ = 0;
};

struct ProgramResult {
    unsigned long exit_code = 0;
    std::string output;  // standard output and standard error, as bytes
};

// Runs a program to its end (at most `timeout_s` seconds, then it is ended) and collects its output.
ProgramResult run_program(const std::wstring& exe, const std::vector<std::wstring>& args, double timeout_s = 60.0);

// The folder of the running test program, where the helper programs are built too.
std::wstring program_folder();

// A fresh, empty folder under the system's temporary folder.
std::wstring make_temp_folder(std::wstring_view name_prefix);

}  // namespace brakken::win32_test
