// The sandbox program on Windows, where "no terminal" needs its own check: the C runtime calls
// every character device a terminal, the NUL device included.
#if defined(_WIN32)

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <windows.h>

#include <algorithm>
#include <filesystem>
#include <string>

#include "sandbox/program/TemporaryFolder.h"
#include "tests/support/BuildPaths.h"
#include "tests/support/FileContents.h"

namespace {

using ::testing::HasSubstr;
using ::testing::Not;

// Runs the sandbox with no arguments, standard input from NUL, both outputs into `folder`.
DWORD RunWithInputFromNul(const std::filesystem::path& folder) {
    SECURITY_ATTRIBUTES inherit = {sizeof inherit, nullptr, TRUE};
    const auto open = [&](const wchar_t* name, DWORD access, DWORD creation) {
        return CreateFileW(name, access, FILE_SHARE_READ | FILE_SHARE_WRITE, &inherit, creation,
                           FILE_ATTRIBUTE_NORMAL, nullptr);
    };
    HANDLE in = open(L"NUL", GENERIC_READ, OPEN_EXISTING);
    HANDLE out = open((folder / "out.txt").c_str(), GENERIC_WRITE, CREATE_ALWAYS);
    HANDLE err = open((folder / "err.txt").c_str(), GENERIC_WRITE, CREATE_ALWAYS);
    STARTUPINFOW startup = {};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdInput = in;
    startup.hStdOutput = out;
    startup.hStdError = err;
    const std::filesystem::path program = std::filesystem::absolute(SandboxProgram());
    std::wstring command_line = L"\"" + program.wstring() + L"\"";
    PROCESS_INFORMATION child = {};
    DWORD code = 255;
    if (CreateProcessW(program.c_str(), command_line.data(), nullptr, nullptr, TRUE,
                       CREATE_NO_WINDOW, nullptr, nullptr, &startup, &child)) {
        WaitForSingleObject(child.hProcess, 60 * 1000);
        GetExitCodeProcess(child.hProcess, &code);
        CloseHandle(child.hProcess);
        CloseHandle(child.hThread);
    }
    for (HANDLE handle : {in, out, err}) CloseHandle(handle);
    return code;
}

TEST(WindowsSandboxProgram, WithInputFromNulItPlaysTheDemoRatherThanPrompting) {
    std::string error;
    const std::filesystem::path folder = sandbox::CreateTemporaryFolder("halvaren-nul-", error);
    ASSERT_FALSE(folder.empty()) << error;
    EXPECT_EQ(RunWithInputFromNul(folder), 0u);
    EXPECT_THAT(FileContents(folder / "err.txt"), HasSubstr("(removed at exit)"));
    const std::string out = FileContents(folder / "out.txt");
    EXPECT_THAT(out, HasSubstr("log Session stats initialized for pack: "));
    EXPECT_THAT(out, Not(HasSubstr("Type help")));
    std::error_code ec;
    std::filesystem::remove_all(folder, ec);
}

// SDL2 is not packaged for MinGW, so this build writes no pictures: a line that asks for one is
// refused and draws nothing, and the rest of the script runs.
TEST(WindowsSandboxProgram, APictureIsRefusedWithAClearErrorLine) {
    std::string error;
    const std::filesystem::path home = sandbox::CreateTemporaryFolder("halvaren-nopic-", error);
    ASSERT_FALSE(home.empty()) << error;
    const ProcessResult result =
        RunSandboxScript(home, "sim_frame frame.png\nsim_panel page.png\nsim_frame\n");
    EXPECT_EQ(result.status, 1);
    ASSERT_EQ(result.ErrorLines().size(), 2u) << result.err;
    EXPECT_THAT(result.ErrorLines()[0], HasSubstr("line 1: "));
    EXPECT_THAT(result.ErrorLines()[1], HasSubstr("line 2: "));
    EXPECT_THAT(result.ErrorLines()[0], HasSubstr("without pictures"));
    EXPECT_EQ(std::count(result.out.begin(), result.out.end(), "frame"), 1);  // the third line's
    EXPECT_FALSE(std::filesystem::exists("frame.png"));
    std::error_code ec;
    std::filesystem::remove_all(home, ec);
}

}  // namespace

#endif  // _WIN32
