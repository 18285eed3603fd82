// Console variables, the toggle command and the game-event wiring, driven through the sandbox
// host as the game would.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "sandbox/host/Host.h"
#include "tests/support/PluginHarness.h"
#include "tests/support/PluginInternals.h"
#include "tests/support/RecordingConsole.h"
#include "tests/support/StatsLogLines.h"
#include "tests/support/TemporaryFolderTest.h"

using ::testing::Contains;
using ::testing::HasSubstr;
using ::testing::IsEmpty;
using ::testing::Not;
using namespace stats_lines;
using Logs = std::vector<std::string>;

// Every variable as the host's console keeps it on a first run: its value and its description.
TEST(ConsoleVariables, EachIsRegisteredWithItsDefaultAndDescription) {
    struct Row {
        const char* name;
        const char* value;
        const char* description;
    };
    const Row rows[] = {
        {"hv_plugin_enabled", "0", "Enable/Disable the Halvaren plugin"},
        {"hv_max_attempts", "10", "Max attempts per shot for consistency tracking"},
        {"hv_text_x", "100", "X position of the stats text"},
        {"hv_text_y", "200", "Y position of the stats text"},
        {"hv_text_scale", "2.0", "Scale of the stats text"},
        {"hv_window_open", "0", "Show/Hide the in-game stats window"},
        {"hv_show_consistency", "1", "Show core consistency stats (attempts/successes)"},
        {"hv_show_boost", "0", "Show boost usage stats"},
        {"hv_keep_history", "1",
         "Keep a practice journal of every outcome (data/Halvaren.history.csv)"},
    };
    PluginHarness host;
    sandbox::Console& console = host.host().console();
    const std::vector<sandbox::ConsoleEntry> listed = console.Variables();
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // Looked up by name, so the order in which the host lists its variables does not matter.
        const auto entry = std::find_if(listed.begin(), listed.end(),
                                        [&row](const auto& e) { return e.name == row.name; });
        // An assertion rather than an expectation: the lines below dereference the iterator, which
        // must not be the end.
        ASSERT_NE(entry, listed.end());
        EXPECT_EQ(entry->description, row.description);
        // Compared as text, not as a number, so the scale must still read "2.0" and a plain "2"
        // would fail.
        EXPECT_EQ(console.FindVariable(row.name)->GetStringValue(), row.value);
    }
    const std::vector<sandbox::ConsoleEntry> commands = console.Commands();
    const auto toggle = std::find_if(commands.begin(), commands.end(),
                                     [](const auto& e) { return e.name == "toggle_halvaren"; });
    ASSERT_NE(toggle, commands.end());
    EXPECT_EQ(toggle->description, "Toggle the Halvaren window");
}

TEST(ConsoleVariables, FirstRunCachesTheDefaults) {
    PluginHarness host;
    // Reads what the plugin has cached, not what the console holds. No command has run yet, so the
    // cache must have been filled while the plugin was loading.
    const Settings settings = Internals(host.plugin()).CurrentSettings();
    EXPECT_FALSE(settings.plugin_enabled);
    EXPECT_EQ(settings.max_attempts, 10);
    EXPECT_EQ(settings.text_x, 100);
    EXPECT_EQ(settings.text_y, 200);
    EXPECT_EQ(settings.text_scale, 2.0f);
    EXPECT_FALSE(settings.window_open);
    EXPECT_TRUE(settings.show_consistency);
    EXPECT_FALSE(settings.show_boost);
    EXPECT_TRUE(settings.keep_history);
}

// A host folder kept across the restarts of a test.
class ConsoleVariablesKept : public TemporaryFolderTest {
protected:
    ConsoleVariablesKept() : TemporaryFolderTest("halvaren-wiring-") {}
};

TEST_F(ConsoleVariablesKept, ValuesKeptByTheHostComeBackAfterARestart) {
    const std::filesystem::path& home = folder_;
    {
        // The inner block destroys this harness before the next one starts on the same folder, so
        // the second can learn the values only from what the first left on disk.
        PluginHarness host(home);
        host.RunAll("hv_plugin_enabled 1\nhv_max_attempts 7\nhv_text_scale 3.5\nhv_show_boost 1");
    }
    {
        PluginHarness host(home);
        EXPECT_TRUE(Internals(host.plugin()).plugin_enabled);
        EXPECT_EQ(Internals(host.plugin()).max_attempts, 7);
        EXPECT_EQ(Internals(host.plugin()).text_scale, 3.5f);
        EXPECT_TRUE(Internals(host.plugin()).show_boost);
        // Not among the variables set above, so it must come back at its default of 1.
        EXPECT_TRUE(Internals(host.plugin()).show_consistency);
    }
}

TEST(ConsoleVariables, ValuesOutsideTheSettingsPagesRangesAreTakenUnchanged) {
    struct Case {
        const char* line;
        // A pointer to member lets one table cover several settings; the loop applies it to the
        // snapshot that CurrentSettings returns.
        std::int32_t Settings::*field;  // as the plugin caches it
        std::int32_t expected;
    };
    const Case cases[] = {
        {"hv_max_attempts 0", &Settings::max_attempts, 0},
        {"hv_max_attempts -3", &Settings::max_attempts, -3},
        {"hv_max_attempts 100", &Settings::max_attempts, 100},
        {"hv_text_x 5000", &Settings::text_x, 5000},
        {"hv_text_y -40", &Settings::text_y, -40},
    };
    PluginHarness host;
    for (const Case& c : cases) {
        ASSERT_TRUE(host.Run(c.line)) << c.line;
        EXPECT_EQ(Internals(host.plugin()).CurrentSettings().*c.field, c.expected) << c.line;
    }
    // Checked apart from the table, whose member pointers fit only the 32-bit integer settings,
    // while the scale is a float.
    ASSERT_TRUE(host.Run("hv_text_scale 25.5"));
    EXPECT_EQ(Internals(host.plugin()).text_scale, 25.5f);
}

// The target takes whole percents from 0 to 100: the host holds the variable within the bounds
// it was registered with, and the plugin gives back the whole percent it took.
TEST(ConsoleVariables, TheTargetStaysAWholePercentFrom0To100) {
    struct Case {
        const char* value;
        const char* kept;  // what the console shows afterwards
        std::int32_t target;
    };
    const Case cases[] = {
        {"70", "70", 70},     {"150", "100", 100}, {"100", "100", 100},
        {"-5", "0", 0},       {"12.5", "13", 13},  {"12.4", "12", 12},
        {"99.6", "100", 100}, {"abc", "0", 0},     {"0", "0", 0},
    };
    PluginHarness host;
    // One host serves all the cases, so each value replaces the one before. Both sides are
    // checked: "12.5" must leave 13 in the plugin and also read "13" in the console, while text
    // that is no number, such as "abc", counts as 0.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        ASSERT_TRUE(host.Run(std::string("hv_target_consistency ") + c.value));
        EXPECT_EQ(Internals(host.plugin()).target_consistency, c.target);
        EXPECT_EQ(host.host().console().FindVariable("hv_target_consistency")->GetStringValue(),
                  c.kept);
    }
}

TEST_F(ConsoleVariablesKept, AKeptTargetBeyondTheBoundsStartsAtTheBound) {
    const std::filesystem::path& home = folder_;
    std::filesystem::create_directories(home / "cfg");
    // The stream is a temporary, closed at the end of this statement, so the file is complete on
    // disk before the harness below starts and reads it.
    std::ofstream(home / "cfg" / "config.cfg") << "hv_target_consistency \"250\"\n";
    {
        PluginHarness host(home);
        EXPECT_EQ(Internals(host.plugin()).target_consistency, 100);
    }
}

// A host that keeps no bounds: the plugin still takes the nearest whole percent within them, and
// sets the variable to it.
TEST(ConsoleVariables, ThePluginBoundsTheTargetWhereTheHostDoesNot) {
    // A console that really stores its variables but drops the bounds it is given, so any limit
    // seen in this test comes from the plugin itself.
    class UnboundedConsole : public RecordingConsole {
    public:
        CVarWrapper registerCvar(std::string name, std::string value, std::string, bool, bool,
                                 float, bool, float, bool) override {
            // The map owns the variables and the wrappers hold plain pointers to them. Registering
            // a name again would destroy the earlier variable and leave its wrappers dangling.
            auto& variable = variables_[name];
            variable = std::make_unique<sandbox::ConsoleVariable>(name, value, false);
            return CVarWrapper(variable.get());
        }
        CVarWrapper getCvar(std::string name) override {
            // A name that was never registered throws std::out_of_range here and fails the test,
            // rather than giving an empty wrapper.
            return CVarWrapper(variables_.at(name).get());
        }

    private:
        std::map<std::string, std::unique_ptr<sandbox::ConsoleVariable>> variables_;
    };
    auto console = std::make_shared<UnboundedConsole>();
    Halvaren plugin;
    plugin.cvar_manager = console;
    // The console has to be in place before this call, and the variables registered before they
    // are read, since getCvar here knows only registered names.
    Internals(plugin).RegisterConsoleVariables();
    Internals(plugin).ReadConsoleVariables();
    // Covers both bounds, a value far above them, a value that is no number, and rounding: 33.5
    // goes up to 34, while 33 is already whole and stays.
    const std::pair<const char*, std::int32_t> cases[] = {
        {"150", 100}, {"-20", 0}, {"1000000000", 100}, {"nan", 0}, {"33.5", 34}, {"33", 33}};
    for (const auto& [value, target] : cases) {
        SCOPED_TRACE(value);
        CVarWrapper cvar = console->getCvar("hv_target_consistency");
        // The checks follow at once with no wait between, so the plugin must take the value, and
        // write the bounded one back, before setValue returns.
        cvar.setValue(std::string(value));
        EXPECT_EQ(Internals(plugin).target_consistency, target);
        EXPECT_EQ(cvar.getStringValue(), std::to_string(target));
    }
}

TEST(ToggleCommand, FlipsTheVariableAndTheOverlayFollowsIt) {
    PluginHarness host;
    // Drops what loading printed, so the checks below see only the output of this test's own
    // commands.
    host.TakeLines();
    ASSERT_TRUE(host.Run("toggle_halvaren"));
    EXPECT_TRUE(Internals(host.plugin()).window_open);
    // A variable's name without a value makes the console print it, which shows that the command
    // changed the variable itself and not just the plugin's copy.
    ASSERT_TRUE(host.Run("hv_window_open"));
    EXPECT_THAT(host.TakeLines(), Contains("cvar hv_window_open = 1"));

    // Words after the command must be ignored: it still flips the variable, here from 1 back to 0.
    ASSERT_TRUE(host.Run("toggle_halvaren with some words"));
    EXPECT_FALSE(Internals(host.plugin()).window_open);
    ASSERT_TRUE(host.Run("hv_window_open"));
    EXPECT_THAT(host.TakeLines(), Contains("cvar hv_window_open = 0"));
}

class Wiring : public ::testing::Test {
protected:
    // Each test starts with the plugin enabled, the first of three shots current and one attempt
    // under way. The log is emptied last, so a test can compare its whole log exactly.
    void SetUp() override {
        host.RunAll("hv_plugin_enabled 1\nsim_training PackA 3\nsim_attempt");
        host.TakeLogs();
    }
    PluginHarness host;
};

// Whether an outcome counts is settled when the event arrives, not when the deferred call runs.
// After 0.04 s nothing is logged yet; the plugin is then disabled, and by 0.06 s the goal is
// recorded all the same.
TEST_F(Wiring, AGoalIsRecordedAfterTheOutcomeDelayEvenIfThePluginIsDisabledMeanwhile) {
    host.RunAll("sim_goal\nsim_wait 0.04");
    EXPECT_THAT(host.TakeLogs(), IsEmpty());
    host.RunAll("hv_plugin_enabled 0\nsim_wait 0.02");
    EXPECT_EQ(host.TakeLogs(), (Logs{Success("1", "0.000000"), LeastBoost("1", "0.000000"),
                                     SuccessCount("1", "1/1"), kSaved}));
}

TEST_F(Wiring, OutcomeEventsAreDroppedWhileDisabledOrOutsideTraining) {
    // The waits of 1 s are far longer than the outcome delay, so an outcome that was only
    // postponed would show up in the log.
    host.RunAll("hv_plugin_enabled 0\nsim_goal\nsim_explode\nsim_reset\nsim_wait 1");
    EXPECT_THAT(host.TakeLogs(), IsEmpty());
    host.RunAll("hv_plugin_enabled 1\nsim_leave\nsim_goal\nsim_explode\nsim_reset\nsim_wait 1");
    EXPECT_THAT(host.TakeLogs(), IsEmpty());
}

TEST_F(Wiring, ThePluginsOwnResetIsSwallowedAndThePlayersNextResetIsAFailure) {
    host.RunAll("sim_goal\nsim_wait 0.05");
    EXPECT_EQ(host.TakeLogs(), (Logs{Success("1", "0.000000"), LeastBoost("1", "0.000000"),
                                     SuccessCount("1", "1/1"), kSaved}));
    // 0.1 s later the plugin resets the shot itself; that reset records nothing.
    host.RunAll("sim_wait 0.1");
    EXPECT_THAT(host.TakeLogs(), IsEmpty());
    EXPECT_FALSE(Internals(host.plugin()).self_reset_pending);

    // With the flag down again, this reset belongs to the player: it ends attempt 2 as a failure,
    // logged once the outcome delay has passed.
    host.RunAll("sim_attempt\nsim_reset\nsim_wait 0.05");
    EXPECT_EQ(host.TakeLogs(),
              (Logs{LongestRun("2"), Started("2"), Failure("2", "0.000000"), kSaved}));
}

TEST_F(Wiring, AResetOutsideTrainingLeavesThePendingFlagSet) {
    // Internals gives access to the plugin's own members, so this assignment changes the plugin
    // and not a copy.
    Internals(host.plugin()).self_reset_pending = true;
    host.RunAll("sim_leave\nsim_reset\nsim_wait 0.1");
    EXPECT_TRUE(Internals(host.plugin()).self_reset_pending);
}

// The flag does not tell who caused a reset; it swallows the next one in training. SetUp left an
// attempt running, so without the flag this reset would log a failure.
TEST_F(Wiring, WithTheFlagSetAResetByThePlayerIsSwallowedToo) {
    Internals(host.plugin()).self_reset_pending = true;
    host.RunAll("sim_reset\nsim_wait 0.1");
    EXPECT_FALSE(Internals(host.plugin()).self_reset_pending);
    EXPECT_THAT(host.TakeLogs(), IsEmpty());
}

// The plugin is never enabled here, as its variable starts at 0, yet the table must get one record
// for each of the pack's four shots.
TEST(WiringWhileDisabled, StartingAPlayTestStillSetsTheSessionUp) {
    PluginHarness host;
    host.TakeLogs();
    host.RunAll("sim_training PackB 4");
    EXPECT_THAT(host.TakeLogs(), Contains(Initialized("PackB")));
    EXPECT_EQ(Internals(host.plugin()).session_table.size(), 4u);
}

// After the plugin is unloaded the host still holds its hooks, the command, the variable
// callbacks and any deferred call already scheduled; none of them may reach the destroyed object.
TEST(UnloadSafety, EverythingTheHostKeepsIsHarmlessAfterUnload) {
    PluginHarness host;
    host.RunAll(
        "hv_plugin_enabled 1\nhv_window_open 1\nsim_training PackA 3\nsim_attempt\n"
        "sim_goal\nsim_wait 0.06");                      // the automatic reset is pending now
    host.RunAll("sim_explode\nplugin unload halvaren");  // and a deferred outcome
    // Output up to the unload is legitimate and is thrown away here, so the loop below judges only
    // what comes after it.
    host.TakeLines();
    host.RunAll(
        "sim_wait 1\nsim_playtest\nsim_attempt\nsim_boost 0.1\nsim_goal\nsim_explode\n"
        "sim_reset\nshot_reset\nsim_index 2\nsim_next\nsim_prev\nsim_frame\n"
        "toggle_halvaren\nhv_plugin_enabled 0\nhv_max_attempts 3\nhv_text_x 1\nhv_text_y 2\n"
        "hv_text_scale 1.5\nhv_window_open 0\nhv_show_consistency 0\nhv_show_boost 1\n"
        "sim_wait 1");
    for (const std::string& line : host.TakeLines()) {
        EXPECT_THAT(line, Not(HasSubstr("log "))) << "the unloaded plugin spoke";
        EXPECT_THAT(line, Not(HasSubstr("draw "))) << "the unloaded plugin drew";
    }
    // Loading again gives a working plugin whose hooks are live.
    host.RunAll("plugin load halvaren\nhv_plugin_enabled 1\nsim_playtest\nsim_attempt");
    // Attempt 1 again: the new plugin object starts its own session and carries nothing over from
    // the one unloaded.
    EXPECT_THAT(host.TakeLogs(), Contains(Started("1")));
}

// A kind of file work attended as onLoad attends its own: started with the host folder, told
// after every change of what the overlay shows, stopped once at unload.
class ProbeFileWork : public FileWork {
public:
    // What one notification found in the plugin, copied at that moment because the plugin's state
    // moves on afterwards.
    struct Seen {
        std::int32_t shot, run_length, attempts, successes;
    };
    explicit ProbeFileWork(Halvaren& plugin) : plugin(plugin) {}
    void Start(const std::filesystem::path& host_folder) override { started_in = host_folder; }
    void FiguresChanged() override {
        const PluginInternals state = Internals(plugin);
        const auto record = state.session_table.find(state.current_shot);
        // A shot without a record is noted as -1, which keeps a missing record apart from one
        // whose counts are still 0.
        const bool none = record == state.session_table.end();
        seen.push_back({state.current_shot, state.max_attempts, none ? -1 : record->second.attempts,
                        none ? -1 : record->second.successes});
    }
    void Stop() override { ++stops; }

    Halvaren& plugin;  // read as a kind reads its own needs
    std::filesystem::path started_in;
    std::vector<Seen> seen;
    int stops = 0;
};

TEST(FileWorkWiring, AnAttendedKindIsToldOfEveryChangeOfTheFiguresAndStoppedAtUnload) {
    PluginHarness host;
    ProbeFileWork probe(host.plugin());  // outlives the plugin's unload below
    Internals(host.plugin()).Attend(probe, host.home());
    EXPECT_EQ(probe.started_in, host.home());

    // Each line changes a figure the overlay shows; the probe's last look must see it.
    struct Step {
        const char* lines;
        ProbeFileWork::Seen expected;  // shot, run length, attempts, successes
    };
    const Step steps[] = {
        {"hv_plugin_enabled 1\nsim_training PackA 3", {0, 10, 0, 0}},  // a play test starts
        {"hv_max_attempts 7", {0, 7, 0, 0}},                           // a setting
        {"sim_attempt", {0, 7, 1, 0}},                                 // an attempt starts
        {"sim_goal\nsim_wait 0.06", {0, 7, 1, 1}},                     // its outcome
        {"sim_next", {1, 7, 0, 0}},                                    // the playlist moves
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.lines);
        // Emptied before each step, so a step that sends no notification fails instead of passing
        // on the previous step's entry.
        probe.seen.clear();
        host.RunAll(step.lines);
        ASSERT_FALSE(probe.seen.empty());
        // One step may notify several times, with the state half changed in between, so only the
        // last look has to match. After sim_goal and its wait, for instance, that is 1 attempt and
        // 1 success.
        const ProbeFileWork::Seen& last = probe.seen.back();
        EXPECT_EQ(last.shot, step.expected.shot);
        EXPECT_EQ(last.run_length, step.expected.run_length);
        EXPECT_EQ(last.attempts, step.expected.attempts);
        EXPECT_EQ(last.successes, step.expected.successes);
    }

    EXPECT_EQ(probe.stops, 0);
    // The unload has to happen inside the test: the probe is declared after the host and so
    // destroyed before it, and the plugin must have let go of it by then.
    host.RunAll("plugin unload halvaren");
    EXPECT_EQ(probe.stops, 1);
}
