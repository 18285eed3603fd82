// The background writer seen through the sandbox program: a script prints the same lines on
// every run, in the order the plugin printed them when it saved on the game thread (a save's
// line before the completion line, the playlist line and the next outcome), with each file line
// showing the save before it, and the end of input waits for the last save.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/support/BuildPaths.h"
#include "tests/support/TemporaryFolderTest.h"

namespace {

using ::testing::Contains;

// Saves followed at once by other lines: the completion of a run, a second outcome within the
// same wait, a move to the next shot, the page's two buttons, and the unload.
const char* const kSavesAmongOtherLines = R"(hv_plugin_enabled 1
hv_max_attempts 2
sim_training PackA 2
sim_attempt
sim_boost 0.1
sim_goal
sim_wait 0.2
sim_file
sim_attempt
sim_goal
sim_explode
sim_wait 0.2
sim_next
sim_file
sim_click "Manually Save Lifetime Stats"
sim_click "Reset Lifetime Stats"
sim_attempt
sim_explode
sim_wait 0.2
plugin unload halvaren
sim_file
)";

const char* const kNoGoal = "340282346638528859811704183484516925440.000000";

// The lines as the plugin printed them before it had a writer; PATH is the logged file path.
std::vector<std::string> TodaysLines(const std::string& path) {
    const std::string saved = "log Saved persistent stats to dedicated file.";
    const std::string second_shot = std::string("PackA|1|0|0|0.000000|0.000000|") + kNoGoal;
    return {
        "log Persistence file path set to: " + path,
        "log Persistence file does not exist or could not be opened. Starting fresh.",
        "log Session stats initialized for pack: PackA",
        "log New Lifetime Best Run Length (Attempts) set to: 1 upon shot start.",
        "log Shot attempt 1 started (Immediate Increment). Boost counter reset to 0.0.",
        "log SUCCESS recorded. Attempt 1. Boost Used: 3.333333",
        "log New Lifetime Best Min Boost (Individual) for Shot 1: 3.333333",
        "log New Absolute Best Success Count for Shot 1: 1/1",
        saved,
        "file PackA|0|1|1|3.333333|3.333333|3.333333;" + second_shot,
        "log New Lifetime Best Run Length (Attempts) set to: 2 upon shot start.",
        "log Shot attempt 2 started (Immediate Increment). Boost counter reset to 0.0.",
        "log SUCCESS recorded. Attempt 2. Boost Used: 0.000000",
        "log New Lifetime Best Min Boost (Individual) for Shot 1: 0.000000",
        "log New Absolute Best Success Count for Shot 1: 2/2",
        saved,
        "log Shot 1 completed max attempts. Session stats reset and shot repeated (new run "
        "started).",
        "log Skipping HandleAttempt: Attempt count is 0 (Race condition/Reset overlap).",
        saved,
        "log Playlist index changed to: 1",
        "file PackA|0|2|2|3.333333|3.333333|0.000000;" + second_shot,
        saved,
        "log Lifetime stats cleared for pack: PackA",
        "log Session stats initialized for pack: PackA",
        "log Stats file before the lifetime reset kept as: " + path + ".before-reset",
        saved,
        "log New Lifetime Best Run Length (Attempts) set to: 1 upon shot start.",
        "log Shot attempt 1 started (Immediate Increment). Boost counter reset to 0.0.",
        "log FAILURE recorded. Attempt 1. Boost Used: 0.000000",
        saved,
        saved,
        "log Session summary for PackA: 3 attempts, 2 goals (66.7%), 1 run completed. Best run "
        "improved on shot 1.",
        std::string("file PackA|0|0|0|0.000000|0.000000|") + kNoGoal +
            ";PackA|1|0|1|0.000000|0.000000|" + kNoGoal,
    };
}

class WriterSandbox : public TemporaryFolderTest {
protected:
    WriterSandbox() : TemporaryFolderTest("halvaren-e2e-writer-") {}
};

TEST_F(WriterSandbox, AScriptPrintsTodaysLinesInTodaysOrderOnEveryRun) {
    for (int run = 0; run < 5; ++run) {
        const std::filesystem::path home = folder_ / ("home" + std::to_string(run));
        const ProcessResult result = RunSandboxScript(home, kSavesAmongOtherLines);
        ASSERT_EQ(result.status, 0) << result.err;
        ASSERT_FALSE(result.out.empty());
        const std::string prefix = "log Persistence file path set to: ";
        ASSERT_EQ(result.out.front().rfind(prefix, 0), 0u);
        EXPECT_EQ(result.out, TodaysLines(result.out.front().substr(prefix.size())))
            << "run " << run;
    }
}

// Each outcome saves; the end of input unloads the plugin, whose last save the program waits for
// before it exits: the file holds every outcome of the run, and so does a second program.
TEST_F(WriterSandbox, TheEndOfInputWaitsForTheLastSave) {
    std::string script = "hv_plugin_enabled 1\nhv_max_attempts 50\nsim_training PackA 1\n";
    for (int attempt = 0; attempt < 30; ++attempt)
        script += "sim_attempt\nsim_goal\nsim_wait 0.2\n";
    const std::filesystem::path home = folder_ / "home";
    const ProcessResult first = RunSandboxScript(home, script);
    ASSERT_EQ(first.status, 0) << first.err;
    const ProcessResult second = RunSandboxScript(home, "sim_file\n");
    ASSERT_EQ(second.status, 0) << second.err;
    EXPECT_THAT(second.out, Contains("file PackA|0|30|30|0.000000|0.000000|0.000000"));
}

}  // namespace
