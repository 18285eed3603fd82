// "Undo Last Lifetime Reset" through the sandbox program and the real module: the button appears
// once a reset has kept its copy of the file, brings the pack's bests back into the file and the
// page, logs one line and goes; a best played between the reset and the undo stays; a reset after
// the undo takes the bests out again.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "tests/support/BuildPaths.h"
#include "tests/support/FileContents.h"
#include "tests/support/PlayedSessions.h"
#include "tests/support/TemporaryFolderTest.h"

namespace {

using ::testing::Contains;
using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::Not;

const char* const kUndoButton = "[ Undo Last Lifetime Reset ]";
const char* const kUndoneLine = "log Lifetime reset undone for pack: Aerial Basics";

class ResetUndoSandbox : public TemporaryFolderTest {
protected:
    ResetUndoSandbox() : TemporaryFolderTest("halvaren-e2e-undo-") {}

    ProcessResult Run(const std::string& script) {
        ProcessResult result = RunSandboxScript(folder_, script, {"--echo"});
        EXPECT_EQ(result.status, 0) << result.err;
        return result;
    }
    std::string StatsFileBytes() const { return FileContents(folder_ / "data" / "Halvaren.data"); }

    // The page's lines of each sim_panel, in order.
    static std::vector<std::vector<std::string>> Panels(const ProcessResult& result) {
        std::vector<std::vector<std::string>> panels;
        for (const std::string& line : result.out) {
            if (line == "> sim_panel") panels.emplace_back();
            if (line.starts_with("panel ") && !panels.empty())
                panels.back().push_back(line.substr(6));
        }
        return panels;
    }
    // The row of shot `number` in a page's table.
    static std::string Row(const std::vector<std::string>& panel, int number) {
        const std::string start = std::to_string(number) + " ";
        const auto header = std::find_if(panel.begin(), panel.end(), [](const std::string& line) {
            return line.starts_with("Shot # ");
        });
        const auto row = std::find_if(header, panel.end(), [&start](const std::string& line) {
            return line.starts_with(start);
        });
        return row == panel.end() ? std::string() : *row;
    }
};

TEST_F(ResetUndoSandbox, UndoBringsTheBestsBackToTheFileAndThePage) {
    Run(kPlayedSession);
    const std::string played = StatsFileBytes();
    ASSERT_THAT(played, HasSubstr("Aerial Basics|0|2|3|"));
    const ProcessResult result = Run(R"(sim_training "Aerial Basics" 3
sim_panel
sim_click "Reset Lifetime Stats"
sim_panel
sim_click "Undo Last Lifetime Reset"
sim_panel
sim_file
)");
    const auto panels = Panels(result);
    ASSERT_EQ(panels.size(), 3u);
    EXPECT_THAT(panels[0], Not(Contains(kUndoButton)));  // nothing reset yet
    EXPECT_THAT(panels[1], Contains(kUndoButton));
    EXPECT_EQ(Row(panels[1], 1), "1 0/0 0/0 0.0%/0.0% 0.0 0.0/0.0 0.0/0.0");
    EXPECT_THAT(panels[2], Not(Contains(kUndoButton)));  // one click, one undo
    EXPECT_THAT(Row(panels[2], 1), testing::StartsWith("1 0/2 0/3 0.0%/66.7% "));

    EXPECT_EQ(std::count(result.out.begin(), result.out.end(), kUndoneLine), 1);
    EXPECT_THAT(result.out, Contains("file " + played));
    EXPECT_EQ(StatsFileBytes(), played);  // and so it stays after the unload's save
}

TEST_F(ResetUndoSandbox, ABestPlayedSinceTheResetIsKept) {
    Run(kPlayedSession);
    // After the reset, shot 1 gets a run worse than its old best, shot 2 its first goal.
    const ProcessResult result = Run(R"(sim_training "Aerial Basics" 3
sim_click "Reset Lifetime Stats"
sim_attempt
sim_goal
sim_wait 1
sim_next
sim_attempt
sim_boost 0.3
sim_goal
sim_wait 1
sim_click "Undo Last Lifetime Reset"
sim_panel
sim_file
)");
    const auto panels = Panels(result);
    ASSERT_EQ(panels.size(), 1u);
    // The runs under way, against the joined bests: shot 1's old best run (2 of 3, 5.0 a goal)
    // with the least boost of the new goal, none; shot 2's new best.
    EXPECT_EQ(Row(panels[0], 1), "1 1/2 1/3 100.0%/66.7% 0.0 0.0/5.0 0.0/0.0");
    EXPECT_EQ(Row(panels[0], 2), "2 1/1 1/1 100.0%/100.0% 10.0 10.0/10.0 10.0/10.0");
    EXPECT_THAT(result.out, Contains(kUndoneLine));
    const std::string file = StatsFileBytes();
    EXPECT_THAT(file, HasSubstr("Aerial Basics|0|2|3|"));
    EXPECT_THAT(file, HasSubstr("Aerial Basics|1|1|1|"));
}

TEST_F(ResetUndoSandbox, AResetAfterTheUndoTakesTheBestsOutAgain) {
    Run(kPlayedSession);
    const ProcessResult result = Run(R"(sim_training "Aerial Basics" 3
sim_click "Reset Lifetime Stats"
sim_click "Undo Last Lifetime Reset"
sim_click "Reset Lifetime Stats"
sim_panel
sim_click "Undo Last Lifetime Reset"
sim_click "Reset Lifetime Stats"
sim_panel
)");
    const auto panels = Panels(result);
    ASSERT_EQ(panels.size(), 2u);
    EXPECT_THAT(panels[0], Contains(kUndoButton));  // the second reset can be undone in turn
    EXPECT_EQ(Row(panels[1], 1), "1 0/0 0/0 0.0%/0.0% 0.0 0.0/0.0 0.0/0.0");
    EXPECT_EQ(std::count(result.out.begin(), result.out.end(), kUndoneLine), 2);
    EXPECT_THAT(StatsFileBytes(), Not(HasSubstr("Aerial Basics|0|2|3|")));
}

// The undo lives as long as the game: the next game has no reset of its own to undo (the copy
// stays, for a restore by hand).
TEST_F(ResetUndoSandbox, TheNextGameOffersNoUndo) {
    Run(kPlayedSession);
    const ProcessResult reset =
        Run("sim_training \"Aerial Basics\" 3\nsim_click \"Reset Lifetime Stats\"\nsim_panel\n");
    ASSERT_THAT(Panels(reset).at(0), Contains(kUndoButton));
    const ProcessResult later = Run("sim_training \"Aerial Basics\" 3\nsim_panel\n");
    EXPECT_THAT(Panels(later).at(0), Not(Contains(kUndoButton)));
    EXPECT_TRUE(std::filesystem::exists(folder_ / "data" / "Halvaren.data.before-reset"));
}

}  // namespace
