// halvaren-sandbox --window in an X server of the test's own (Xvfb), played with real key and
// mouse events (xdotool) as a person plays it.
#if defined(HALVAREN_WINDOW)

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <map>
#include <memory>
#include <sstream>
#include <thread>

#include "sandbox/host/Host.h"
#include "sandbox/host/SettingsWindow.h"
#include "sandbox/view/WindowLayout.h"
#include "sdk/PluginSettingsWindow.h"
#include "tests/support/BuildPaths.h"
#include "tests/support/FileContents.h"
#include "tests/support/TemporaryFolderTest.h"
#include "tests/support/VirtualDisplay.h"

namespace {

using ::testing::HasSubstr;
using ::testing::StartsWith;

constexpr int kWaitSeconds = 60;  // generous: the sanitizer build is slow to start

std::vector<std::string> Fields(const std::string& record) {
    std::vector<std::string> fields;
    std::istringstream in(record);
    for (std::string field; std::getline(in, field, '|');) fields.push_back(field);
    return fields;
}

class SandboxWindow : public TemporaryFolderTest {
protected:
    SandboxWindow() : TemporaryFolderTest("halvaren-window-") {}

    void SetUp() override {
        TemporaryFolderTest::SetUp();
        if (HasFatalFailure()) return;
        home_ = folder_ / "home";
        display_ = std::make_unique<VirtualDisplay>(folder_);
        ASSERT_TRUE(display_->ok()) << display_->error();
    }
    void TearDown() override {
        sandbox_.reset();
        display_.reset();
        TemporaryFolderTest::TearDown();
    }

    // Runs `script`, then waits for the window and gives it the keyboard; `more` adds to the
    // sandbox's environment.
    void Start(const std::string& script, const std::map<std::string, std::string>& more = {}) {
        std::ofstream(folder_ / "set-up.hvs", std::ios::binary) << script;
        std::map<std::string, std::string> environment = {
            {"DISPLAY", display_->name()},
            {"SDL_RENDER_DRIVER", "software"},  // Xvfb has no GPU; the same pixels everywhere
            // SDL's D-Bus connection keeps what libdbus allocates until the process ends, which
            // LeakSanitizer reports as leaks (without usable stacks to suppress them by). The
            // window's own memory errors are still caught; its leaks are left to the other tests.
            {"ASAN_OPTIONS", "detect_leaks=0"},
        };
        environment.insert(more.begin(), more.end());
        sandbox_ = std::make_unique<BackgroundProgram>(
            SandboxProgram(),
            std::vector<std::string>{"--window", "--home", home_.string(),
                                     (folder_ / "set-up.hvs").string()},
            environment, folder_ / "out.txt", folder_ / "err.txt");
        std::string window;
        ASSERT_TRUE(display_->Xdotool({"search", "--sync", "--onlyvisible", "--name",
                                       std::string("^") + sandbox::kWindowTitle + "$"},
                                      &window, kWaitSeconds))
            << Err();
        window_ = window;
        ASSERT_TRUE(display_->Xdotool({"windowfocus", "--sync", window_})) << Err();
    }

    void Press(const std::vector<std::string>& keys) {
        std::vector<std::string> arguments = {"key", "--delay", "50"};
        arguments.insert(arguments.end(), keys.begin(), keys.end());
        ASSERT_TRUE(display_->Xdotool(arguments));
    }
    void Type(const std::string& text) {
        ASSERT_TRUE(display_->Xdotool({"type", "--delay", "30", text}));
        Press({"Return"});
    }

    // Waits until standard output holds `count` lines that start with `start`.
    bool WaitForOutput(const std::string& start, int count = 1) {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(kWaitSeconds);
        while (std::chrono::steady_clock::now() < deadline) {
            if (CountOutput(start) >= count) return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        return false;
    }
    int CountOutput(const std::string& start) {
        std::istringstream out(FileContents(folder_ / "out.txt"));
        int found = 0;
        for (std::string line; std::getline(out, line);) found += line.rfind(start, 0) == 0;
        return found;
    }
    std::string Out() { return FileContents(folder_ / "out.txt"); }
    std::string Err() { return FileContents(folder_ / "err.txt"); }

    // Escape, as the player leaves; the sandbox's exit status.
    int Quit() {
        Press({"Escape"});
        return sandbox_->Wait(kWaitSeconds);
    }

    std::filesystem::path home_;
    std::unique_ptr<VirtualDisplay> display_;
    std::unique_ptr<BackgroundProgram> sandbox_;
    std::string window_;
};

TEST_F(SandboxWindow, BoostHeldAndAGoalEndInTheStatsFile) {
    Start("hv_plugin_enabled 1\nhv_max_attempts 1\nsim_training Pack 3\n");
    Press({"space"});
    ASSERT_TRUE(WaitForOutput("log Shot attempt 1 started")) << Out() << Err();
    ASSERT_TRUE(display_->Xdotool({"keydown", "b"}));
    std::this_thread::sleep_for(std::chrono::seconds(1));  // the player holds boost a second
    ASSERT_TRUE(display_->Xdotool({"keyup", "b"}));
    Press({"g"});
    ASSERT_TRUE(WaitForOutput("log Saved persistent stats")) << Out() << Err();
    EXPECT_EQ(Quit(), 0) << Err();

    const std::string file = FileContents(home_ / "data" / "Halvaren.data");
    const std::vector<std::string> shot = Fields(file.substr(0, file.find(';')));
    ASSERT_EQ(shot.size(), 7u) << file;
    EXPECT_EQ(shot[0], "Pack");
    EXPECT_EQ(shot[2], "1");  // one success in a run of one attempt
    EXPECT_EQ(shot[3], "1");
    // About 33.3 boost a second held; a busy machine delivers the keys a little late or early.
    const double boost = std::stod(shot[4]);
    EXPECT_GT(boost, 10.0) << file;
    EXPECT_LT(boost, 100.0) << file;
    EXPECT_THAT(Out(), HasSubstr("log SUCCESS recorded. Attempt 1. Boost Used: " + shot[4]));
}

TEST_F(SandboxWindow, ResetCurrentSessionStatsClickedWithTheMouseClearsTheRun) {
    // Where the button stands in the page, as the host's settings window lays it out.
    std::optional<sandbox::PageItem> button;
    {
        std::string error;
        std::optional<sandbox::PluginModule> module =
            sandbox::PluginModule::Open(PluginModulePath(), error);
        ASSERT_TRUE(module) << error;
        auto ignore = [](const std::string&) {};
        sandbox::Host host(folder_ / "measuring", std::move(*module), ignore, ignore);
        ASSERT_TRUE(host.StartUp(error)) << error;
        auto* page = dynamic_cast<PluginSettingsWindow*>(host.plugin());
        ASSERT_NE(page, nullptr);
        button = host.settings_window().Locate(*page, "Reset Current Session Stats");
        ASSERT_TRUE(button);
    }
    const int x = static_cast<int>(sandbox::kSettingsX + (button->left + button->right) / 2);
    const int y = static_cast<int>(sandbox::kSettingsY + (button->top + button->bottom) / 2);

    Start("hv_plugin_enabled 1\nhv_max_attempts 3\nsim_training Pack 2\n");
    Press({"space", "g"});
    ASSERT_TRUE(WaitForOutput("log SUCCESS recorded. Attempt 1.")) << Out() << Err();
    Press({"F2"});
    // The window draws the page on its next frame: a click before it lands on the game view.
    for (int click = 0; click < 20 && CountOutput("log Session stats reset by user action") == 0;
         ++click) {
        ASSERT_TRUE(display_->Xdotool({"mousemove", "--window", window_, std::to_string(x),
                                       std::to_string(y), "click", "1"}));
        std::this_thread::sleep_for(std::chrono::milliseconds(250));
    }
    ASSERT_TRUE(WaitForOutput("log Session stats reset by user action")) << Out() << Err();
    Press({"space"});  // the run starts over at attempt 1
    EXPECT_TRUE(WaitForOutput("log Shot attempt 1 started", 2)) << Out() << Err();
    EXPECT_EQ(CountOutput("log Shot attempt 2 started"), 0) << Out();
    EXPECT_EQ(Quit(), 0) << Err();
}

TEST_F(SandboxWindow, EscapeUnloadsAndSavesWhatTheConsoleSet) {
    Start("hv_plugin_enabled 1\nsim_training Pack 2\n");
    Press({"F6"});
    Type("hv_text_x 321");
    Type("hv_text_x");
    ASSERT_TRUE(WaitForOutput("cvar hv_text_x = 321")) << Out() << Err();
    EXPECT_FALSE(std::filesystem::exists(home_ / "data" / "Halvaren.data"));
    Press({"Escape"});  // from the console's line: closes the console
    EXPECT_EQ(Quit(), 0) << Err();

    EXPECT_THAT(Out(), HasSubstr("log Saved persistent stats to dedicated file.\n"));
    EXPECT_THAT(FileContents(home_ / "data" / "Halvaren.data"), StartsWith("Pack|0|0|0|"));
    EXPECT_THAT(FileContents(home_ / "cfg" / "config.cfg"), HasSubstr("hv_text_x \"321\"\n"));
}

// The player's "Open Progress Report" in the window reaches the system's opener, a stand-in
// xdg-open first on the PATH that writes down what it was given and ends as it is told. The
// script before the window opens nothing, with nothing set by the user to make it so.
TEST_F(SandboxWindow, OpenProgressReportOpensTheBrowserInTheWindowOnly) {
    const std::filesystem::path bin = folder_ / "bin";
    const std::filesystem::path opened = folder_ / "opened.txt";
    const std::filesystem::path status = folder_ / "opener-status";
    std::filesystem::create_directories(bin);
    std::ofstream(bin / "xdg-open", std::ios::binary)
        << "#!/bin/sh\nprintf '%s\\n' \"$1\" >> '" << opened.string() << "'\nexit \"$(cat '"
        << status.string() << "' 2>/dev/null || echo 0)\"\n";
    std::filesystem::permissions(bin / "xdg-open", std::filesystem::perms::owner_all);
    const std::string report = (home_ / "data" / "HalvarenReport.html").string();

    Start("halvaren_report\nsim_click \"Open Progress Report\"\n",
          {{"PATH", bin.string() + ":" + std::getenv("PATH")}, {"HALVAREN_NO_BROWSER", ""}});
    EXPECT_THAT(Out(), HasSubstr("log Could not open progress report " + report +
                                 ": this host opens no browser (HALVAREN_NO_BROWSER is set)\n"));
    EXPECT_FALSE(std::filesystem::exists(opened));

    Press({"F6"});
    Type("sim_click \"Open Progress Report\"");
    ASSERT_TRUE(WaitForOutput("log Progress report opened: " + report)) << Out() << Err();
    EXPECT_EQ(FileContents(opened), report + "\n");

    std::ofstream(status) << "3\n";  // xdg-open's "no browser to open it with"
    Type("sim_click \"Open Progress Report\"");
    ASSERT_TRUE(WaitForOutput("log Could not open progress report " + report + ": ", 2))
        << Out() << Err();
    EXPECT_THAT(Out(), HasSubstr(": no browser was found to open it with; open it in a browser "
                                 "yourself\n"));
    Press({"Escape"});  // from the console's line: closes the console
    EXPECT_EQ(Quit(), 0) << Err();
}

}  // namespace

#endif  // HALVAREN_WINDOW
