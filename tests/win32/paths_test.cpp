#define WIN32_LEAN_AND_MEAN
#define NOMINMAX
#include <windows.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "core/paths.hpp"
#include "platform/win32/win32_text.hpp"
#include "support/test_window_process.hpp"

namespace brakken::win32_test {
namespace {

namespace fs = std::filesystem;

fs::path temp_folder(std::wstring_view prefix) { return fs::path(make_temp_folder(prefix)); }

TEST(KoreanPaths, FilesAndFoldersWithKoreanNamesAreWrittenReadAndListed) {
    const fs::path folder = temp_folder(L"brakken_paths_") / core::utf8_path("템플릿/아이템");
    fs::create_directories(folder);
    const fs::path file = folder / core::utf8_path("마늘#2.png");
    {
        std::ofstream out(file, std::ios::binary);
        out << "바이트";
    }
    std::ifstream in(file, std::ios::binary);
    const std::string back((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_EQ(back, "바이트");
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder)) names.push_back(core::path_utf8(entry.path().filename()));
    EXPECT_EQ(names, std::vector<std::string>{"마늘#2.png"});
}

TEST(KoreanPaths, TheDataFolderFromTheEnvironmentKeepsItsKoreanName) {
    const fs::path folder = temp_folder(L"brakken_data_") / core::utf8_path("데이터 폴더");
    SetEnvironmentVariableW(L"BRAKKEN_DATA_DIR", folder.wstring().c_str());
    EXPECT_EQ(core::env_utf8("BRAKKEN_DATA_DIR"), platform::win32::utf8_from_wide(folder.wstring()));
    EXPECT_EQ(core::data_dir(), folder);
    EXPECT_EQ(core::data_path("templates/icons"), folder / "templates" / "icons");
    SetEnvironmentVariableW(L"BRAKKEN_DATA_DIR", nullptr);
    EXPECT_EQ(core::env_utf8("BRAKKEN_DATA_DIR"), "");
}

TEST(KoreanPaths, AProgramInAKoreanFolderKnowsItsFolder) {
    const fs::path folder = temp_folder(L"brakken_program_") / core::utf8_path("브라켄 실행 파일");
    fs::create_directories(folder);
    const fs::path exe = folder / "brakken_input_probe.exe";
    fs::copy_file(fs::path(program_folder()) / "brakken_input_probe.exe", exe);
    const auto result = run_program(exe.wstring(), {L"program-dir"});
    ASSERT_EQ(result.exit_code, 0u) << result.output;
    EXPECT_EQ(result.output.substr(0, result.output.find_first_of("\r\n")),
              platform::win32::utf8_from_wide(folder.wstring()));
}

}  // namespace
}  // namespace brakken::win32_test
