#define WIN32_LEAN_AND_MEAN
#define NOMINMAX
#include <windows.h>

#include "support/test_window_process.hpp"

#include <sstream>
#include <stdexcept>

namespace brakken::win32_test {

namespace {

std::wstring quoted(const std::wstring& arg) {
    if (!arg.empty() && arg.find_first_of(L" \t\"") == std::wstring::npos) return arg;
    std::wstring out = L"\"";
    for (wchar_t c : arg) {
        if (c == L'"') out += L'\\';
        out += c;
    }
    return out + L"\"";
}

std::wstring command_line(const std::wstring& exe, const std::vector<std::wstring>& args) {
    std::wstring line = quoted(exe);
    for (const auto& arg : args) line += L" " + quoted(arg);
    return line;
}

RecordLine parse_line(const std::string& text) {
    RecordLine out;
    std::istringstream in(text);
    in >> out.kind;
    std::string field;
    while (in >> field) {
        const auto eq = field.find('=');
        if (eq == std::string::npos) continue;
        out.values[field.substr(0, eq)] = std::stoll(field.substr(eq + 1));
    }
    return out;
}

}  // namespace

std::wstring program_folder() {
    std::wstring path(MAX_PATH, L'\0');
    const DWORD n = GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size()));
    path.resize(n);
    return path.substr(0, path.find_last_of(L"\\/"));
}

std::wstring make_temp_folder(std::wstring_view name_prefix) {
    wchar_t temp[MAX_PATH + 1];
    GetTempPathW(MAX_PATH + 1, temp);
    static int counter = 0;
    const std::wstring folder = std::wstring(temp) + std::wstring(name_prefix) + std::to_wstring(GetCurrentProcessId()) +
                                L"_" + std::to_wstring(++counter);
    CreateDirectoryW(folder.c_str(), nullptr);
    return folder;
}

TestWindowProcess::TestWindowProcess(const std::vector<std::wstring>& extra_args) {
    record_path_ = make_temp_folder(L"brakken_window_") + L"\\record.txt";
    std::vector<std::wstring> args{record_path_};
    args.insert(args.end(), extra_args.begin(), extra_args.end());
    std::wstring line = command_line(program_folder() + L"\\brakken_test_window.exe", args);
    STARTUPINFOW startup{};
    startup.cb = sizeof(startup);
    PROCESS_INFORMATION info{};
    if (!CreateProcessW(nullptr, line.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup, &info))
        throw std::runtime_error("cannot start brakken_test_window.exe (error " + std::to_string(GetLastError()) + ")");
    CloseHandle(info.hThread);
    process_ = info.hProcess;
    pid_ = info.dwProcessId;
    const auto ready = wait_for("ready", 1, 30.0);
    if (ready.empty()) throw std::runtime_error("brakken_test_window.exe did not come up");
    window_ = static_cast<std::uintptr_t>(ready[0].values.at("hwnd"));
    narrow_window_ = static_cast<std::uintptr_t>(ready[0].values.at("narrow"));
    thread_ = static_cast<unsigned long>(ready[0].values.at("thread"));
}

TestWindowProcess::~TestWindowProcess() {
    // The message loop ends on WM_QUIT, whichever windows were made.
    PostThreadMessageW(thread_, WM_QUIT, 0, 0);
    if (WaitForSingleObject(process_, 10000) != WAIT_OBJECT_0) TerminateProcess(process_, 1);
    CloseHandle(process_);
}

std::vector<RecordLine> TestWindowProcess::lines() const {
    std::vector<RecordLine> out;
    HANDLE file = CreateFileW(record_path_.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                              OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) return out;
    std::string text;
    char buffer[4096];
    DWORD got = 0;
    while (ReadFile(file, buffer, sizeof(buffer), &got, nullptr) && got > 0) text.append(buffer, got);
    CloseHandle(file);
    std::istringstream in(text);
    std::string line;
    while (std::getline(in, line))
        if (!line.empty()) out.push_back(parse_line(line));
    return out;
}

std::vector<RecordLine> TestWindowProcess::wait_for(std::string_view kind, std::size_t count, double timeout_s) const {
    const ULONGLONG deadline = GetTickCount64() + static_cast<ULONGLONG>(timeout_s * 1000);
    for (;;) {
        std::vector<RecordLine> matching;
        for (auto& line : lines())
            if (line.kind == kind) matching.push_back(std::move(line));
        if (matching.size() >= count || GetTickCount64() >= deadline) return matching;
        Sleep(10);
    }
}

ProgramResult run_program(const std::wstring& exe, const std::vector<std::wstring>& args, double timeout_s) {
    SECURITY_ATTRIBUTES inherit{sizeof(SECURITY_ATTRIBUTES), nullptr, TRUE};
    HANDLE read_end = nullptr, write_end = nullptr;
    if (!CreatePipe(&read_end, &write_end, &inherit, 0)) throw std::runtime_error("CreatePipe failed");
    SetHandleInformation(read_end, HANDLE_FLAG_INHERIT, 0);
    STARTUPINFOW startup{};
    startup.cb = sizeof(startup);
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdInput = GetStdHandle(STD_INPUT_HANDLE);
    startup.hStdOutput = write_end;
    startup.hStdError = write_end;
    PROCESS_INFORMATION info{};
    std::wstring line = command_line(exe, args);
    const BOOL started =
        CreateProcessW(nullptr, line.data(), nullptr, nullptr, TRUE, 0, nullptr, nullptr, &startup, &info);
    CloseHandle(write_end);
    if (!started) {
        CloseHandle(read_end);
        throw std::runtime_error("cannot start a helper program (error " + std::to_string(GetLastError()) + ")");
    }
    CloseHandle(info.hThread);
    ProgramResult result;
    const ULONGLONG deadline = GetTickCount64() + static_cast<ULONGLONG>(timeout_s * 1000);
    char buffer[4096];
    for (;;) {
        DWORD available = 0;
        if (PeekNamedPipe(read_end, nullptr, 0, nullptr, &available, nullptr) && available > 0) {
            DWORD got = 0;
            if (ReadFile(read_end, buffer, sizeof(buffer), &got, nullptr) && got > 0) result.output.append(buffer, got);
            continue;
        }
        if (WaitForSingleObject(info.hProcess, 10) == WAIT_OBJECT_0) {
            DWORD got = 0;
            while (PeekNamedPipe(read_end, nullptr, 0, nullptr, &available, nullptr) && available > 0 &&
                   ReadFile(read_end, buffer, sizeof(buffer), &got, nullptr) && got > 0)
                result.output.append(buffer, got);
            break;
        }
        if (GetTickCount64() >= deadline) {
            TerminateProcess(info.hProcess, 124);
            WaitForSingleObject(info.hProcess, 5000);
            break;
        }
    }
    GetExitCodeProcess(info.hProcess, &result.exit_code);
    CloseHandle(info.hProcess);
    CloseHandle(read_end);
    return result;
}

}  // namespace brakken::win32_test
