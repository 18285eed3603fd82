// The real module loaded into the sandbox host: what onLoad registers, what onUnload removes,
// and that the host can load it again.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "sandbox/host/Host.h"
#include "sandbox/program/ScriptLine.h"
#include "tests/support/BuildPaths.h"
#include "tests/support/TemporaryFolderTest.h"

namespace {

using ::testing::Contains;
using ::testing::ElementsAre;

constexpr const char* kVariables[] = {
    "hv_plugin_enabled", "hv_max_attempts",     "hv_text_x",     "hv_text_y",       "hv_text_scale",
    "hv_window_open",    "hv_show_consistency", "hv_show_boost", "hv_keep_history",
};

class ModuleInHost : public TemporaryFolderTest {
protected:
    ModuleInHost() : TemporaryFolderTest("halvaren-e2e-") {}

    void SetUp() override {
        TemporaryFolderTest::SetUp();
        // A fatal failure in the base SetUp returns only from that function, so it has to be
        // checked here before folder_ is used.
        if (HasFatalFailure()) return;
        std::string error;
        auto module = sandbox::PluginModule::Open(PluginModulePath(), error);
        ASSERT_TRUE(module) << error;
        host_ = std::make_unique<sandbox::Host>(
            folder_, std::move(*module),
            [this](const std::string& line) { lines_.push_back(line); }, [](const std::string&) {});
        // Connected before StartUp, which loads the plugin, so that the lines logged during onLoad
        // reach lines_.
        sandbox::ConnectPluginLines(*host_);
        ASSERT_TRUE(host_->StartUp(error)) << error;
    }
    // The host goes first, while its folder and lines_ still exist. Left to the destructor, lines_
    // would be destroyed before host_, as it is declared after it, and the host's line callback
    // would write to a dead vector.
    void TearDown() override {
        host_.reset();
        TemporaryFolderTest::TearDown();
    }
    // The host must accept the line, even one that reaches nothing because the plugin is unloaded.
    void Run(const std::string& line) {
        std::string error;
        EXPECT_TRUE(sandbox::RunScriptLine(*host_, line, error)) << line << ": " << error;
    }
    std::string PathLine() const {
        return "log Persistence file path set to: " + (folder_ / "data" / "Halvaren.data").string();
    }

    std::unique_ptr<sandbox::Host> host_;
    std::vector<std::string> lines_;
};

TEST_F(ModuleInHost, OnLoadLogsThePathFirstThenRegistersEverything) {
    ASSERT_FALSE(lines_.empty());
    EXPECT_EQ(lines_.front(), PathLine());
    for (const char* name : kVariables)
        EXPECT_NE(host_->console().FindVariable(name), nullptr) << name;
    EXPECT_NE(host_->console().FindCommand("toggle_halvaren"), nullptr);
    EXPECT_EQ(host_->hooks().hook_count(), 7u);
    EXPECT_EQ(host_->hooks().drawable_count(), 1u);
}

// Of the 7 hooks one goes, leaving 6, and the only drawable goes too; the console command stays
// registered.
TEST_F(ModuleInHost, OnUnloadSavesAndRemovesOnlyTheDrawableAndTheInputHook) {
    Run("sim_training PackA 3");  // a session table for the unload to commit and save
    Run("plugin unload halvaren");
    EXPECT_EQ(host_->plugin(), nullptr);
    EXPECT_TRUE(std::filesystem::exists(folder_ / "data" / "Halvaren.data"));
    EXPECT_EQ(host_->hooks().hook_count(), 6u);
    EXPECT_EQ(host_->hooks().drawable_count(), 0u);
    EXPECT_NE(host_->console().FindCommand("toggle_halvaren"), nullptr);
}

// What the unloaded plugin left with the host runs against no object, and does nothing.
TEST_F(ModuleInHost, WhatAnUnloadedPluginLeftBehindIsHarmless) {
    Run("hv_plugin_enabled 1");
    Run("sim_training PackA 3");
    Run("sim_attempt");
    Run("sim_goal");  // its deferred outcome is pending at the unload
    Run("plugin unload halvaren");
    // Drops what the play and the unload logged, so that only lines from after the unload count.
    lines_.clear();
    // The first wait lets the pending outcome come due; the last does the same for anything the
    // lines between have deferred.
    for (const char* line : {"sim_wait 1", "sim_goal", "sim_reset", "sim_index 2", "sim_playtest",
                             "sim_attempt", "toggle_halvaren", "hv_max_attempts 4", "sim_wait 1"})
        Run(line);
    // The message is evaluated only on failure, when lines_ has a front to show.
    EXPECT_TRUE(lines_.empty()) << lines_.front();
}

TEST_F(ModuleInHost, LoadsAgainWithTheVariablesItLeft) {
    Run("hv_max_attempts 4");
    Run("plugin unload halvaren");
    lines_.clear();
    Run("plugin load halvaren");
    EXPECT_THAT(lines_, Contains(PathLine()));
    // The 6 hooks the first load left behind, plus the 7 of the second load.
    EXPECT_EQ(host_->hooks().hook_count(), 6u + 7u);
    EXPECT_EQ(host_->hooks().drawable_count(), 1u);
    // Leaves only the answer to the query. The value is still 4, so registering the variable again
    // did not put its default back.
    lines_.clear();
    Run("hv_max_attempts");
    EXPECT_THAT(lines_, ElementsAre("cvar hv_max_attempts = 4"));
}

}  // namespace
