// The sandbox host as a plugin meets it: the lifecycle, the console and its variables, the
// game's calls in the game's order, the clock, the canvas and the stats file.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstring>
#include <fstream>

#if !defined(_WIN32)
#include <sys/stat.h>
#endif

#include "sandbox/host/ConfigFile.h"
#include "tests/support/ProbePlugin.h"
#include "tests/support/TemporaryFolderTest.h"

namespace {

using probe::journal;
using probe::ProbeHost;
using probe::ProbePlugin;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

// Hooks on this event run on both sides of the game's own index change, which the sim_index,
// sim_next and sim_prev lines cause.
constexpr const char* kIndexEvent =
    "Function TAGame.TrainingEditorNavigation_TA.SetCurrentActivePlaylistIndex";
constexpr const char* kResetEvent = "Function TAGame.GameEvent_TrainingEditor_TA.OnResetShot";

class SandboxHost : public TemporaryFolderTest {
protected:
    SandboxHost() : TemporaryFolderTest("halvaren-host-test-") {}
};

TEST_F(SandboxHost, LoadsAndUnloadsInTheHostsOrder) {
    {
        ProbeHost host(folder_);
        ASSERT_TRUE(host.started);
        EXPECT_TRUE(std::filesystem::is_directory(folder_ / "data"));
        host.Run({"plugin unload probe", "plugin load probe"});
        EXPECT_THAT(host.refusals, IsEmpty());
    }
    // The block ends the host before the journal is read, since its end is what unloads the plugin
    // the second time. That gives two equal runs of three entries: one closed by the script's
    // unload, one by the host's end.
    EXPECT_THAT(journal, ElementsAre("onLoad with handles", "onUnload", "destroyed",
                                     "onLoad with handles", "onUnload", "destroyed"));
    EXPECT_TRUE(std::filesystem::exists(folder_ / "cfg" / "config.cfg"));
}

TEST_F(SandboxHost, RefusesPluginCommandsThatMakeNoSense) {
    ProbeHost host(folder_);
    // Seven lines give five refusals: the first unload of probe and the last load succeed, which
    // is why a plugin is there at the end.
    host.Run({"plugin load probe", "plugin unload other", "plugin", "plugin reload probe",
              "plugin unload probe", "plugin unload probe", "plugin load probe"});
    EXPECT_THAT(host.refusals,
                ElementsAre("plugin load probe: plugin probe is already loaded",
                            "plugin unload other: no plugin called other (this sandbox has probe)",
                            "plugin: usage: plugin load NAME | plugin unload NAME",
                            "plugin reload probe: usage: plugin load NAME | plugin unload NAME",
                            "plugin unload probe: plugin probe is not loaded"));
    EXPECT_NE(host.host().plugin(), nullptr);
}

TEST_F(SandboxHost, VariablesAreTextWithCallbacksOnEveryChange) {
    ProbeHost host(folder_, [](ProbePlugin& plugin) {
        CVarWrapper cvar =
            plugin.cvar_manager->registerCvar("p_level", "3", "", true, false, 0, false, 0, true);
        // The callback gets the old text as a string and reads the new one from the variable,
        // which therefore has to be changed before the callback runs.
        cvar.addOnValueChanged([](std::string old_value, CVarWrapper changed) {
            journal.push_back(old_value + " -> " + changed.getStringValue());
        });
        cvar.setValue(2.5f);
        cvar.setValue(4);
    });
    // A bare name prints the value, one word after it sets the value, and two are refused. The
    // quotes make 7 apples one word.
    host.Run({"p_level", "p_level \"7 apples\"", "p_level", "p_level 1 2", "p_other 1"});
    EXPECT_THAT(host.lines, ElementsAre("cvar p_level = 4", "cvar p_level = 7 apples"));
    EXPECT_THAT(journal,
                ElementsAre("onLoad with handles", "3 -> 2.5", "2.5 -> 4", "4 -> 7 apples"));
    EXPECT_THAT(host.refusals,
                ElementsAre("p_level 1 2: usage: p_level [VALUE] (quote a value with spaces)",
                            "p_other 1: unknown command: p_other"));
}

TEST_F(SandboxHost, KeptValuesAreTakenAtRegistrationAndSurviveAReload) {
    std::string error;
    // Written before any host exists, so that registration finds 9 for p_kept in place of the
    // default 1.
    ASSERT_TRUE(sandbox::WriteConfigFile(folder_ / "cfg" / "config.cfg",
                                         {{"p_kept", "9"}, {"other_plugin_var", "x"}}, error));
    auto set_up = [](ProbePlugin& plugin) {
        for (const char* name : {"p_kept", "p_fresh"})
            plugin.cvar_manager->registerCvar(name, "1", "", true, false, 0, false, 0, true);
        // The last argument is false: the value is not written to config.cfg, though it still
        // survives a reload within one host.
        plugin.cvar_manager->registerCvar("p_unsaved", "1", "", true, false, 0, false, 0, false);
    };
    {
        ProbeHost host(folder_, set_up);
        host.Run({"p_fresh 5", "p_unsaved 5", "plugin unload probe", "plugin load probe", "p_kept",
                  "p_fresh", "p_unsaved"});
        EXPECT_THAT(host.lines,
                    ElementsAre("cvar p_kept = 9", "cvar p_fresh = 5", "cvar p_unsaved = 5"));
    }
    // The host has ended, so this is what it left on disk: p_unsaved is absent, and
    // other_plugin_var is kept although nothing here registered it.
    EXPECT_EQ(
        sandbox::ReadConfigFile(folder_ / "cfg" / "config.cfg"),
        sandbox::ConfigValues({{"other_plugin_var", "x"}, {"p_fresh", "5"}, {"p_kept", "9"}}));
}

// The probe writes what each hook sees: the game's round before and after the function ran,
// the caller, and the index in the parameter block.
void HookNavigation(ProbePlugin& plugin) {
    auto game = plugin.game_wrapper;
    // The hooks hold their own copy of the pointer, as the local one ends with this function.
    game->HookEvent(kIndexEvent, [game](std::string) {
        journal.push_back("pre round " + std::to_string(game->GetCurrentGameState().GetRoundNum()));
    });
    game->HookEventWithCallerPost<ActorWrapper>(
        kIndexEvent, [game](ActorWrapper caller, void* params, std::string) {
            std::int32_t index = 0;
            // The block is untyped and starts with the four bytes of the index; copying them out
            // assumes nothing about its alignment.
            std::memcpy(&index, params, sizeof index);
            bool is_state = caller.memory_address == game->GetCurrentGameState().memory_address;
            journal.push_back("post index " + std::to_string(index) + " round " +
                              std::to_string(game->GetCurrentGameState().GetRoundNum()) +
                              (is_state ? " caller game state" : " caller other"));
        });
}

TEST_F(SandboxHost, PlaylistNavigationReportsTheIndexAndWrapsTheGamesRound) {
    ProbeHost host(folder_, HookNavigation);
    // The index is reported as asked for, while the round is wrapped into the pack's five shots: 7
    // gives round 2, -1 gives 4 and 5 gives 0. sim_prev and sim_next step from the wrapped round,
    // so the sim_prev after 7 reports 1 and not 6.
    host.Run({"sim_training Pack 5 1", "sim_index 7", "sim_prev", "sim_prev", "sim_index -1",
              "sim_next"});
    EXPECT_THAT(host.refusals, IsEmpty());
    EXPECT_THAT(journal, ElementsAre("onLoad with handles",  //
                                     "pre round 1", "post index 7 round 2 caller game state",
                                     "pre round 2", "post index 1 round 1 caller game state",
                                     "pre round 1", "post index 0 round 0 caller game state",
                                     "pre round 0", "post index -1 round 4 caller game state",
                                     "pre round 4", "post index 5 round 0 caller game state"));
}

TEST_F(SandboxHost, TheGameStateIsATrainingEditorWhileTrainingOnly) {
    ProbeHost host(folder_);
    auto game = host.plugin().game_wrapper;
    EXPECT_TRUE(game->GetCurrentGameState().IsNull());
    EXPECT_FALSE(game->IsInCustomTraining());
    host.Run({"sim_training \"Aerial Basics\" 10 3"});
    TrainingEditorWrapper editor(game->GetCurrentGameState().memory_address);
    ASSERT_FALSE(editor.IsNull());
    EXPECT_TRUE(game->IsInCustomTraining());
    EXPECT_EQ(editor.GetTrainingFileName().ToString(), "Aerial Basics");
    EXPECT_EQ(editor.GetTotalRounds(), 10);
    EXPECT_EQ(editor.GetRoundNum(), 3);
    EXPECT_FALSE(game->GetLocalCar().IsNull());
    host.Run({"sim_nocar"});
    EXPECT_TRUE(game->GetLocalCar().IsNull());
    // A round the game reports outside the pack is reported as it is, and the playlist steps on
    // from it as the game's round does.
    host.Run({"sim_training \"Aerial Basics\" 3 5"});
    EXPECT_EQ(TrainingEditorWrapper(game->GetCurrentGameState().memory_address).GetRoundNum(), 5);
    // sim_car brings the car back, so the null car below is the work of sim_leave and not of the
    // earlier sim_nocar.
    host.Run({"sim_car", "sim_leave"});
    EXPECT_TRUE(game->GetCurrentGameState().IsNull());
    EXPECT_FALSE(game->IsInCustomTraining());
    EXPECT_TRUE(game->GetLocalCar().IsNull());
    host.Run({"sim_next", "sim_playtest", "sim_car"});
    const char* const kNotInTraining = "not in custom training (start it with sim_training)";
    EXPECT_THAT(host.refusals, ElementsAre(std::string("sim_next: ") + kNotInTraining,
                                           std::string("sim_playtest: ") + kNotInTraining,
                                           std::string("sim_car: ") + kNotInTraining));
}

TEST_F(SandboxHost, RefusesBadGameArguments) {
    const struct {
        const char* line;
        const char* reason;
    } rows[] = {
        {"sim_training Pack", "usage: sim_training PACK SHOTS [ROUND]"},
        {"sim_training Pack x", "SHOTS must be a whole number, not \"x\""},
        {"sim_training Pack -1", "SHOTS must not be negative"},
        {"sim_training Pack 10001", "SHOTS must be at most 10000"},
        {"sim_training Pack 2147483647", "SHOTS must be at most 10000"},
        {"sim_training Pack 5 x", "ROUND must be a whole number, not \"x\""},
        {"sim_training Pack 5 0 extra", "usage: sim_training PACK SHOTS [ROUND]"},
        {"sim_wait -1", "SECONDS must be a number from 0 to 1000000000, not \"-1\""},
        {"sim_wait soon", "SECONDS must be a number from 0 to 1000000000, not \"soon\""},
        {"sim_boost 4000", "SECONDS must be a number from 0 to 3600, not \"4000\""},
        {"sim_index 1.5", "N must be a whole number, not \"1.5\""},
        {"sim_goal now", "usage: sim_goal"},
        {"sim_click", "usage: sim_click LABEL"},
        {"\"unclosed", "unclosed double quote"},
    };
    // Each row gets a new host, so its refusal stands alone. No row starts a training first, and
    // the reason given is still the one about the arguments.
    for (const auto& row : rows) {
        ProbeHost host(folder_);
        host.Run({row.line});
        EXPECT_THAT(host.refusals, ElementsAre(std::string(row.line) + ": " + row.reason));
    }
    ProbeHost host(folder_);
    // The game may report a round outside the pack: past its end, before its start, in none.
    host.Run({"sim_training Pack 0", "sim_training \"\" 1", "sim_training Pack 10000 9999",
              "sim_training Pack 3 5", "sim_training Pack 3 -1", "sim_training Pack 0 2",
              "sim_wait 0", "sim_boost 0"});
    // The lines above sit at the edges of what is accepted: 10000 shots is the most, zero shots
    // and an empty pack name are allowed, and so are a wait and a boost of no length.
    EXPECT_THAT(host.refusals, IsEmpty());
}

// Each input tick moves the clock by 1/120 s first; 120 ticks are exactly one second.
TEST_F(SandboxHost, InputTicksMoveTheClockAndCarryTheHeldControls) {
    ProbeHost host(folder_, probe::NoteTicksAndATimer);
    // At 120 ticks a second, 0.05 s makes 6 ticks, hence six boost entries with the timer between
    // the fifth and the sixth.
    host.Run({"sim_training Pack 3", "sim_boost 0.05"});
    EXPECT_EQ(host.host().timers().now(), 50000);
    // Tick 6 falls at 50000 us, when the timer is due: the timer runs first.
    EXPECT_THAT(journal, ElementsAre("onLoad with handles", "boost", "boost", "boost", "boost",
                                     "boost", "timer", "boost"));
    journal.clear();
    // 0.01 s is 1.2 ticks and gives one, noted as drive; 0.004 s is 0.48 of a tick and gives none;
    // 1 s gives 120, noted as no car.
    host.Run({"sim_drive 0.01", "sim_nocar", "sim_boost 0.004", "sim_boost 1"});
    EXPECT_THAT(std::vector<std::string>(journal.begin(), journal.begin() + 2),
                ElementsAre("drive", "no car"));
    EXPECT_EQ(journal.size(), 1u + 120u);  // 0.004 s is under half a tick: no tick
    // The clock gains exactly one second for 120 ticks, so the fraction of each tick is not lost:
    // 120 steps of 8333 us would give only 999960.
    EXPECT_EQ(host.host().timers().now(), 50000 + 8333 + 1000000);
}

TEST_F(SandboxHost, ShotResetRaisesTheResetEventInTrainingOnly) {
    ProbeHost host(folder_, [](ProbePlugin& plugin) {
        plugin.game_wrapper->HookEventWithCallerPost<ActorWrapper>(
            kResetEvent, [](ActorWrapper, void*, std::string) { journal.push_back("reset"); });
        plugin.cvar_manager->registerNotifier(
            "p_reset",
            [&plugin](std::vector<std::string> words) {
                // The command's own name is the first word, and a b in quotes is one word:
                // p_reset, a b and c make three.
                journal.push_back("p_reset with " + std::to_string(words.size()) + " words");
                // Runs at once, inside the notifier, so reset is journaled between the two p_reset
                // entries.
                plugin.cvar_manager->executeCommand("shot_reset", true);
                journal.push_back("p_reset done");
            },
            "", 0);
    });
    // The first shot_reset comes before the training and adds nothing to the journal.
    host.Run({"shot_reset", "sim_training Pack 3", "shot_reset", "p_reset \"a b\" c", "sim_reset",
              "sim_leave", "sim_reset"});
    EXPECT_THAT(journal, ElementsAre("onLoad with handles", "reset", "p_reset with 3 words",
                                     "reset", "p_reset done", "reset", "reset"));
}

TEST_F(SandboxHost, APluginCannotRunScriptCommandsOrUnloadItself) {
    ProbeHost host(folder_, [](ProbePlugin& plugin) {
        plugin.cvar_manager->registerNotifier(
            "p_misuse",
            [&plugin](std::vector<std::string>) {
                // These run while the plugin's own callback is on the stack. An unload here would
                // destroy the plugin object that the callback still uses, so the host turns it
                // down with a warning.
                for (const char* line : {"plugin unload probe", "sim_goal", "no_such", ""})
                    plugin.cvar_manager->executeCommand(line, true);
            },
            "", 0);
    });
    host.Run({"p_misuse"});
    // The script's own line, p_misuse, succeeded, so what the plugin did wrong goes to the notes
    // and not to the refusals. The empty line leaves no note.
    EXPECT_THAT(host.refusals, IsEmpty());
    EXPECT_THAT(host.notes,
                ElementsAre("warning the plugin ran \"plugin unload probe\": a plugin cannot load "
                            "or unload plugins",
                            "warning the plugin ran \"sim_goal\": not a console command",
                            "warning the plugin ran \"no_such\": unknown command: no_such"));
    EXPECT_NE(host.host().plugin(), nullptr);
}

TEST_F(SandboxHost, FramesRecordColoursAndTextWithTheirPositionAndScales) {
    ProbeHost host(folder_, [](ProbePlugin& plugin) {
        plugin.game_wrapper->RegisterDrawable([](CanvasWrapper canvas) {
            // Where char is signed, 255 arrives as -1 and 128 as -128, so the host has to read the
            // bytes as unsigned to print 255 and 128.
            canvas.SetColor(static_cast<char>(255), 0, static_cast<char>(128), 100);
            // Set once, it holds for both strings: drawing does not move the position.
            canvas.SetPosition({100, -20});
            canvas.DrawString("Shot 1: 3/10", 2.0f, 1.0f / 3.0f);
            canvas.DrawString("again", 1.5f, 1e-7f);
        });
    });
    host.Run({"sim_frame"});
    // Scales are printed with up to six significant digits: a third becomes 0.333333, and 1e-7
    // turns to exponent form.
    EXPECT_THAT(host.lines,
                ElementsAre("frame", "color 255 0 128 100", "draw 100 -20 2 0.333333 Shot 1: 3/10",
                            "draw 100 -20 1.5 1e-07 again"));
}

TEST_F(SandboxHost, StatsFileIsPrintedAsItsBytes) {
    ProbeHost host(folder_);
    host.Run({"sim_file"});
    // The temporary stream closes at the end of the statement, so the file is complete on disk
    // before sim_file reads it. An empty file prints file with nothing after it, unlike a missing
    // one, which prints nofile.
    std::ofstream(folder_ / "data" / "Halvaren.data", std::ios::binary) << "";
    host.Run({"sim_file"});
    std::ofstream(folder_ / "data" / "Halvaren.data", std::ios::binary) << "Pack|0|1|2|3.0|4.0|5.0";
    host.Run({"sim_file"});
    EXPECT_THAT(host.lines, ElementsAre("nofile", "file", "file Pack|0|1|2|3.0|4.0|5.0"));
}

// A FIFO with no writer would hold the sandbox for ever, a device could be read without end.
TEST_F(SandboxHost, StatsFileAndJournalAreReadOnlyWhenTheyAreRegularFiles) {
    struct Case {
        const char* what;
        // Returns void, which the ASSERT inside the FIFO case needs.
        void (*make)(const std::filesystem::path& at);
    };
    const Case cases[] = {
        {"a folder", [](const auto& at) { std::filesystem::create_directory(at); }},
#if !defined(_WIN32)
        {"a FIFO", [](const auto& at) { ASSERT_EQ(mkfifo(at.c_str(), 0600), 0); }},
#endif
    };
    for (const Case& c : cases) {
        ProbeHost host(folder_);
        for (const char* name : {"Halvaren.data", "Halvaren.history.csv"}) {
            // The cases share one temporary folder, so what the last case made under this name has
            // to go first.
            std::filesystem::remove_all(folder_ / "data" / name);
            c.make(folder_ / "data" / name);
        }
        host.Run({"sim_file", "sim_history"});
        const std::filesystem::path data = folder_ / "data";
        EXPECT_THAT(
            host.refusals,
            ElementsAre("sim_file: " + (data / "Halvaren.data").string() + " is not a regular file",
                        "sim_history: " + (data / "Halvaren.history.csv").string() +
                            " is not a regular file"))
            << c.what;
        EXPECT_THAT(host.lines, IsEmpty()) << c.what;
    }
}

TEST_F(SandboxHost, SimPanelNeedsAPluginWithASettingsPage) {
    ProbeHost host(folder_);
    host.Run({"sim_panel", "plugin unload probe", "sim_panel"});
    EXPECT_THAT(host.refusals, ElementsAre("sim_panel: plugin probe has no settings page",
                                           "sim_panel: plugin probe is not loaded"));
}

TEST_F(SandboxHost, AnExceptionFromThePluginRefusesTheLine) {
    ProbeHost host(folder_, [](ProbePlugin& plugin) {
        plugin.cvar_manager->registerNotifier(
            "p_throw", [](std::vector<std::string>) { throw std::runtime_error("boom"); }, "", 0);
    });
    // The exception stops at the host: its text becomes the reason for refusing the line, and the
    // test goes on.
    host.Run({"p_throw"});
    EXPECT_THAT(host.refusals, ElementsAre("p_throw: the plugin raised an exception: boom"));
}

TEST_F(SandboxHost, HandlesKeptPastTheHostDoNothing) {
    std::shared_ptr<CVarManagerWrapper> console;
    std::shared_ptr<GameWrapper> game;
    {
        // The copies taken here keep both wrappers alive after the block has destroyed the host
        // and the plugin.
        ProbeHost host(folder_, [&](ProbePlugin& plugin) {
            console = plugin.cvar_manager;
            game = plugin.game_wrapper;
        });
    }
    // From here the wrappers have no host behind them: the calls that return something give a null
    // object or false, and the others return without effect.
    console->log("after the host");
    EXPECT_TRUE(console->getCvar("anything").IsNull());
    game->SetTimeout([](GameWrapper*) {}, 1.0f);
    EXPECT_FALSE(game->IsInCustomTraining());
    EXPECT_TRUE(game->GetCurrentGameState().IsNull());
}

}  // namespace
