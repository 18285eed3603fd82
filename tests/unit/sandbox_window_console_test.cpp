// The window's console (F6): the prompt's commands, what they print, why a line was refused,
// and how many lines it keeps.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>

#include "sandbox/program/InteractivePrompt.h"
#include "sandbox/program/ScriptLine.h"
#include "sandbox/program/ScriptRunner.h"
#include "sandbox/view/WindowConsole.h"
#include "tests/support/ProbePlugin.h"
#include "tests/support/TemporaryFolderTest.h"

namespace {

using sandbox::WindowConsole;
using ::testing::Contains;
using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::Not;

// A host whose output lines go to the console, as the window's do.
class WindowConsoleTest : public TemporaryFolderTest {
protected:
    WindowConsoleTest() : TemporaryFolderTest("halvaren-console-") {}

    void SetUp() override {
        TemporaryFolderTest::SetUp();
        // A fatal failure in the base SetUp only returns from that function, so it has to be
        // checked here before the folder is used.
        if (HasFatalFailure()) return;
        std::string error;
        // This hook is shared by the whole test binary, so one left by an earlier test must not
        // run here.
        probe::on_load = nullptr;
        // The two callbacks look up console_ only when they are called. That lets the host be
        // built before the console, which needs it through the runner and the prompt lines, but
        // nothing may be printed until console_ is set. StartUp therefore comes last.
        host_ = std::make_unique<sandbox::Host>(
            folder_,
            sandbox::PluginModule::InProcess(
                {&probe::GetPlugin, &probe::DeleteMe, &probe::kDescriptor}),
            [this](const std::string& line) { console_->Show(line); },
            [this](const std::string& note) { console_->Show(note); });
        sandbox::ConnectPluginLines(*host_);
        runner_ = std::make_unique<sandbox::ScriptRunner>(*host_, out_, err_, false);
        lines_ = std::make_unique<sandbox::PromptLines>(*host_, *runner_);
        console_ = std::make_unique<WindowConsole>(*lines_);
        ASSERT_TRUE(host_->StartUp(error)) << error;
    }
    void TearDown() override {
        // The host goes first, while console_ still exists for its callbacks. Left to the
        // destructor, members would go in reverse order and the console would be gone before the
        // host.
        host_.reset();
        TemporaryFolderTest::TearDown();
    }

    // Declared ahead of the runner, which is given both streams, so that they are destroyed after
    // it.
    std::ostringstream out_;
    std::ostringstream err_;
    std::unique_ptr<sandbox::Host> host_;
    std::unique_ptr<sandbox::ScriptRunner> runner_;
    std::unique_ptr<sandbox::PromptLines> lines_;
    std::unique_ptr<WindowConsole> console_;
};

TEST_F(WindowConsoleTest, ShowsEachLineWithWhatItPrintedOrWhyItWasRefused) {
    EXPECT_TRUE(console_->Submit("sim_file"));
    EXPECT_TRUE(console_->Submit("sim_bogus 1"));
    EXPECT_TRUE(console_->Submit("sim_wait soon"));
    // Each line is echoed after "> ", followed by its output or its error. The match is exact, so
    // starting up must not have left a line on the console either.
    EXPECT_THAT(console_->lines(),
                ElementsAre("> sim_file", "nofile", "> sim_bogus 1",
                            "error unknown command: sim_bogus", "> sim_wait soon",
                            "error SECONDS must be a number from 0 to 1000000000, not \"soon\""));
    // Refusals count as a script's; standard error names no line, as none of a script was typed.
    EXPECT_EQ(runner_->refused(), 2);
    EXPECT_THAT(err_.str(), HasSubstr("error unknown command: sim_bogus\n"));
    EXPECT_THAT(err_.str(), Not(HasSubstr("line")));
}

TEST_F(WindowConsoleTest, TakesThePromptsOwnCommands) {
    EXPECT_TRUE(console_->Submit("help"));
    EXPECT_THAT(console_->lines(), Contains(HasSubstr("sim_training PACK SHOTS [ROUND]")));
    EXPECT_THAT(console_->lines(), Contains(HasSubstr("quit")));
    // False is kept for the commands that leave the prompt; a refused line still returns true.
    // Leaving is not a refusal, so the count stays 0.
    EXPECT_FALSE(console_->Submit("quit"));
    EXPECT_FALSE(console_->Submit("exit"));
    EXPECT_EQ(runner_->refused(), 0);
}

TEST_F(WindowConsoleTest, KeepsTheLatestLines) {
    for (std::size_t i = 0; i < WindowConsole::kKeptLines + 5; ++i)
        console_->Show("line " + std::to_string(i));
    ASSERT_EQ(console_->lines().size(), WindowConsole::kKeptLines);
    EXPECT_EQ(console_->lines().front(), "line 5");
    EXPECT_EQ(console_->lines().back(), "line " + std::to_string(WindowConsole::kKeptLines + 4));
}

}  // namespace
