// The POSIX opener against a stand-in xdg-open first on the PATH: what it hands over, and what it
// says when xdg-open opens nothing.
#if !defined(_WIN32)

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <optional>
#include <string>

#include "persistence/PlatformBrowser.h"
#include "tests/support/FileContents.h"
#include "tests/support/TemporaryFolderTest.h"

namespace {

using ::testing::HasSubstr;

// Sets a variable of this process for one test, and puts back what was there.
class ScopedVariable {
public:
    ScopedVariable(const char* name, const char* value) : name_(name) {
        if (const char* was = std::getenv(name)) was_ = was;
        if (value != nullptr)
            setenv(name, value, 1);
        else
            unsetenv(name);
    }
    ~ScopedVariable() {
        if (was_)
            setenv(name_, was_->c_str(), 1);
        else
            unsetenv(name_);
    }
    ScopedVariable(const ScopedVariable&) = delete;
    ScopedVariable& operator=(const ScopedVariable&) = delete;

private:
    const char* name_;
    std::optional<std::string> was_;
};

class PlatformBrowser : public TemporaryFolderTest {
protected:
    PlatformBrowser() : TemporaryFolderTest("halvaren-browser-") {}

    // A stand-in xdg-open that writes down its arguments, runs `then` and ends with `status`.
    void InstallOpener(int status, const std::string& then = "") {
        std::filesystem::create_directories(folder_ / "bin");
        std::ofstream(folder_ / "bin" / "xdg-open", std::ios::binary)
            << "#!/bin/sh\nprintf '%s|%s\\n' \"$#\" \"$1\" >> '" << Record().string() << "'\n"
            << then << "\nexit " << status << "\n";
        std::filesystem::permissions(folder_ / "bin" / "xdg-open",
                                     std::filesystem::perms::owner_all);
    }
    std::filesystem::path Record() const { return folder_ / "opened.txt"; }
    // With the stand-in's folder first on the PATH, the system's after it for its own commands.
    std::string Open(const std::filesystem::path& file) {
        const char* system = std::getenv("PATH");
        const std::string path_value =
            (folder_ / "bin").string() + ":" + (system != nullptr ? system : "/usr/bin:/bin");
        const ScopedVariable path("PATH", path_value.c_str());
        const ScopedVariable no_browser("HALVAREN_NO_BROWSER", nullptr);
        return OpenInBrowser(file);
    }
};

// A name a shell would split or expand reaches xdg-open as one argument, untouched.
TEST_F(PlatformBrowser, HandsTheFileOverAsOneArgument) {
    InstallOpener(0);
    const std::filesystem::path file = folder_ / "a report $HOME \"x\" ;true.html";
    EXPECT_EQ(Open(file), "");
    EXPECT_EQ(FileContents(Record()), "1|" + file.string() + "\n");
}

TEST_F(PlatformBrowser, SaysWhyXdgOpenOpenedNothing) {
    const std::filesystem::path file = folder_ / "report.html";
    const std::string yourself = "; open it in a browser yourself";
    struct Case {
        int status;
        std::string reason;
    } cases[] = {
        {3, "no browser was found to open it with" + yourself},
        {4, "the browser could not be started" + yourself},
        {1, "xdg-open could not open it (status 1)" + yourself},
    };
    for (const Case& c : cases) {
        InstallOpener(c.status);
        EXPECT_EQ(Open(file), c.reason) << c.status;
    }
}

// An xdg-open that started a browser may wait until the browser closes: the opener does not wait
// for that, and takes the browser as opened.
TEST_F(PlatformBrowser, DoesNotWaitForAnOpenerThatKeepsRunning) {
    const std::filesystem::path ended = folder_ / "ended";
    InstallOpener(0, "sleep 10; : > '" + ended.string() + "'");
    EXPECT_EQ(Open(folder_ / "report.html"), "");
    EXPECT_TRUE(std::filesystem::exists(Record()));
    EXPECT_FALSE(std::filesystem::exists(ended));
}

TEST_F(PlatformBrowser, SaysWhereThereIsNoXdgOpen) {
    const std::filesystem::path file = folder_ / "report.html";
    const ScopedVariable path("PATH", folder_.string().c_str());
    const ScopedVariable no_browser("HALVAREN_NO_BROWSER", nullptr);
    EXPECT_EQ(OpenInBrowser(file),
              "xdg-open, which opens a browser, is not installed (it comes with xdg-utils); open "
              "it in a browser yourself");
}

TEST_F(PlatformBrowser, OpensNothingWhereBrowsersAreSwitchedOff) {
    InstallOpener(0);
    const ScopedVariable path("PATH", (folder_ / "bin").string().c_str());
    const ScopedVariable no_browser("HALVAREN_NO_BROWSER", "1");
    EXPECT_EQ(OpenInBrowser(folder_ / "report.html"),
              "this host opens no browser (HALVAREN_NO_BROWSER is set)");
    EXPECT_FALSE(std::filesystem::exists(Record()));
}

}  // namespace

#endif  // !_WIN32
