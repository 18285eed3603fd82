// halvaren-sandbox run as a person runs it: its command line, scripts on standard input or
// from a file, exit statuses, and what it keeps in its home folder between runs.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>

#include "tests/support/BuildPaths.h"
#include "tests/support/FileContents.h"
#include "tests/support/TemporaryFolderTest.h"

namespace {

using ::testing::Contains;
using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::IsEmpty;
using ::testing::Not;
using ::testing::StartsWith;

// Each test gets its own home path, but the fixture does not create the folder. A home_ that
// exists after a run was therefore made by the program or by the test itself, and the tests of
// refused command lines rely on that.
class SandboxRun : public TemporaryFolderTest {
protected:
    SandboxRun() : TemporaryFolderTest("halvaren-e2e-program-") {}

    void SetUp() override {
        TemporaryFolderTest::SetUp();
        // A fatal assertion in the base SetUp returns only from that function, so without this
        // check home_ would be built on a folder_ that may not be ready.
        if (HasFatalFailure()) return;
        home_ = folder_ / "home";
    }

    // The whole output line, "log " tag included, because the caller compares it for equality with
    // entries of run.out.
    std::string PathLine() const {
        return "log Persistence file path set to: " + (home_ / "data" / "Halvaren.data").string();
    }
    std::filesystem::path home_;
};

TEST_F(SandboxRun, UnloadAndLoadEachLogTheStatsFilePath) {
    ProcessResult run = RunSandboxScript(
        home_, "sim_training PackA 3\nplugin unload halvaren\nplugin load halvaren\n");
    EXPECT_EQ(run.status, 0) << run.err;
    // One line comes from the load at the program's start and one from the explicit load after the
    // unload. The unload itself must not add a third.
    EXPECT_EQ(std::count(run.out.begin(), run.out.end(), PathLine()), 2) << run.err;
    EXPECT_THAT(run.ErrorLines(), IsEmpty());
    EXPECT_TRUE(std::filesystem::is_directory(home_ / "data"));
    EXPECT_TRUE(std::filesystem::exists(home_ / "data" / "Halvaren.data"));  // saved at unload
}

TEST_F(SandboxRun, RefusedLinesGiveErrorLinesAndStatusOneWhileTheRestRuns) {
    ProcessResult run = RunSandboxScript(home_,
                                         "hv_plugin_enabled 1\n"
                                         "no_such_command 3\n"
                                         "# a comment\n"
                                         "\n"
                                         "sim_training \"Aerial Basics\n"
                                         "hv_plugin_enabled\n");
    EXPECT_EQ(run.status, 1);
    EXPECT_THAT(run.ErrorLines(), ElementsAre("error line 2: unknown command: no_such_command",
                                              "error line 5: unclosed double quote"));
    EXPECT_THAT(run.out, Contains("cvar hv_plugin_enabled = 1"));
}

TEST_F(SandboxRun, BadCommandLinesAndUnusableModulesExitWithTwo) {
    // A path that exists but is no readable script, as opposed to the missing file of another
    // case.
    std::filesystem::create_directory(folder_ / "a folder");
    struct Case {
        std::vector<std::string> arguments;
        const char* error;
    } cases[] = {
        {{"--bogus"}, "error unknown option --bogus"},
        {{"--home"}, "error --home needs a value"},
        {{"--plugin"}, "error --plugin needs a value"},
        {{"one.hvs", "two.hvs"}, "error more than one script: one.hvs and two.hvs"},
        {{"--plugin", (folder_ / "Missing.so").string(), "-"},
         "error cannot load the plugin module"},
        {{(folder_ / "missing.hvs").string()}, "error cannot read the script"},
        {{(folder_ / "a folder").string()}, "error cannot read the script"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.error);
        // The valid home goes first so that each case's arguments end the command line: a trailing
        // "--home" or "--plugin" then has nothing after it to take as its value.
        std::vector<std::string> arguments = {"--home", home_.string()};
        arguments.insert(arguments.end(), c.arguments.begin(), c.arguments.end());
        ProcessResult run = RunProgram(SandboxProgram(), arguments, "hv_plugin_enabled 1\n");
        EXPECT_EQ(run.status, 2);
        EXPECT_THAT(run.err, HasSubstr(c.error));
        EXPECT_THAT(run.out, IsEmpty());
        // home_ is shared by the cases and not removed between them, so a case that creates it
        // makes the later ones fail here too.
        EXPECT_FALSE(std::filesystem::exists(home_));
    }
}

// Before anything runs: the script would otherwise change the home folder for nothing. The
// sandbox's own message is the first line: no library's complaint comes before it.
TEST_F(SandboxRun, AWindowWithNowhereToOpenExitsWithTwoBeforeAnythingRuns) {
#if defined(_WIN32)
    const char* expected = "error --window is not available on Windows";
#elif defined(HALVAREN_WINDOW)
    // A build with the window accepts the option and gets as far as looking for a display, which
    // the emptied variables below deny it.
    const char* expected = "error no display to open the window on";
#else
    const char* expected = "error --window is not available: this sandbox was built without SDL2";
#endif
    // The display variables are emptied so that the result is the same on a desktop, where a
    // window could otherwise open.
    ProcessResult run = RunProgram(
        SandboxProgram(), {"--window", "--home", home_.string(), "-"}, "hv_plugin_enabled 1\n",
        {{"DISPLAY", ""}, {"WAYLAND_DISPLAY", ""}, {"XDG_RUNTIME_DIR", ""}});
    EXPECT_EQ(run.status, 2);
    EXPECT_THAT(run.err, StartsWith(expected));
    EXPECT_THAT(run.out, IsEmpty());
    EXPECT_FALSE(std::filesystem::exists(home_));
}

// Unlike the missing module among the bad command lines, this one is a real library that loads, so
// the run gets as far as looking up the exports.
TEST_F(SandboxRun, AModuleWithoutTheExportsExitsWithTwo) {
#if defined(_WIN32)
    std::filesystem::path not_a_plugin = "C:\\windows\\system32\\kernel32.dll";
#else
    std::filesystem::path not_a_plugin = "/lib/x86_64-linux-gnu/libm.so.6";
#endif
    // The path is that of one system layout; where the library lies elsewhere the test is skipped,
    // not failed.
    if (!std::filesystem::exists(not_a_plugin)) GTEST_SKIP() << "no " << not_a_plugin;
    ProcessResult run = RunSandboxScript(home_, "", {"--plugin", not_a_plugin.string()});
    EXPECT_EQ(run.status, 2);
    EXPECT_THAT(run.err, HasSubstr("does not export getPlugin"));
}

TEST_F(SandboxRun, VariablesFlaggedForTheConfigurationAreKeptBetweenRuns) {
    ProcessResult first = RunSandboxScript(home_, "hv_max_attempts 7\nhv_text_scale 1.5\n");
    ASSERT_EQ(first.status, 0) << first.err;
    // Read before the second run starts, so the contents are what the first run saved.
    EXPECT_THAT(FileContents(home_ / "cfg" / "config.cfg"), HasSubstr("hv_max_attempts \"7\"\n"));
    ProcessResult second = RunSandboxScript(home_, "hv_max_attempts\nhv_text_scale\nhv_text_x\n");
    EXPECT_THAT(second.out, Contains("cvar hv_max_attempts = 7"));
    EXPECT_THAT(second.out, Contains("cvar hv_text_scale = 1.5"));
    // Never set by the first run, so it shows its default beside the two kept values.
    EXPECT_THAT(second.out, Contains("cvar hv_text_x = 100"));
}

TEST_F(SandboxRun, AConfigurationThatCannotBeWrittenFailsTheRun) {
    std::filesystem::create_directories(home_ / "cfg" / "config.cfg");  // a folder in the way
    ProcessResult run = RunSandboxScript(home_, "hv_max_attempts 7\n");
    // The script's one line is valid, so the status comes from saving the configuration after it.
    EXPECT_EQ(run.status, 1);
    EXPECT_THAT(run.err, HasSubstr("error at the end of input: cannot replace"));
}

TEST_F(SandboxRun, EchoPrintsEachLineBeforeItsOutput) {
    ProcessResult run = RunSandboxScript(home_, "hv_text_x\n# note\n", {"--echo"});
    EXPECT_EQ(run.status, 0);
    auto echo = std::find(run.out.begin(), run.out.end(), "> hv_text_x");
    ASSERT_NE(echo, run.out.end());
    // Guards the dereference below in case the echo is the last line of output.
    ASSERT_NE(echo + 1, run.out.end());
    EXPECT_EQ(*(echo + 1), "cvar hv_text_x = 100");
    EXPECT_THAT(run.out, Contains("> # note"));
}

TEST_F(SandboxRun, RunsAScriptFile) {
    std::filesystem::create_directories(folder_);
    // The temporary stream closes at the end of this statement, so the file is complete before the
    // program opens it. The lines end in CR LF, and the carriage return must not become part of
    // the name or the value.
    std::ofstream(folder_ / "session.hvs") << "hv_text_y 250\r\nhv_text_y\r\n";
    ProcessResult run = RunProgram(
        SandboxProgram(), {"--home", home_.string(), (folder_ / "session.hvs").string()}, "");
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_THAT(run.out, Contains("cvar hv_text_y = 250"));
}

// The environment that makes `user` the user's data root, and the sandbox's folder under it.
std::map<std::string, std::string> UserEnvironment(const std::filesystem::path& user) {
#if defined(_WIN32)
    return {{"LOCALAPPDATA", user.string()}};
#else
    // XDG_DATA_HOME is emptied because one set in the tester's own environment would take
    // precedence over HOME.
    return {{"HOME", user.string()}, {"XDG_DATA_HOME", ""}};
#endif
}
std::filesystem::path UserHome(const std::filesystem::path& user) {
#if defined(_WIN32)
    return user / "halvaren-sandbox";
#else
    return user / ".local" / "share" / "halvaren-sandbox";
#endif
}

TEST_F(SandboxRun, WithoutAHomeItUsesThePerUserDataFolderAndSaysSo) {
    std::filesystem::path user = folder_ / "user";
    std::filesystem::create_directories(user);
    // The "-" makes standard input the script; with no argument at all the program plays the demo
    // instead.
    ProcessResult run = RunProgram(SandboxProgram(), {"-"}, "hv_text_x\n", UserEnvironment(user));
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_THAT(run.err, HasSubstr("home " + UserHome(user).string()));
    EXPECT_TRUE(std::filesystem::is_directory(UserHome(user) / "data"));
}

#if !defined(_WIN32)
TEST_F(SandboxRun, AnAbsoluteXdgDataHomeComesFirst) {
    std::filesystem::path xdg = folder_ / "xdg";
    // HOME names a folder that does not exist, so the data folder can only come from
    // XDG_DATA_HOME. The xdg folder is not made beforehand either: the program has to create the
    // whole path, even for an empty script.
    ProcessResult run = RunProgram(SandboxProgram(), {"-"}, "",
                                   {{"XDG_DATA_HOME", xdg.string()}, {"HOME", "/nonexistent"}});
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_TRUE(std::filesystem::is_directory(xdg / "halvaren-sandbox" / "data"));
}
#endif

TEST_F(SandboxRun, WithoutAScriptOrTerminalItPlaysTheDemoInAFreshFolder) {
    std::filesystem::path user = folder_ / "user";
    std::filesystem::create_directories(user);
    std::map<std::string, std::string> environment = UserEnvironment(user);
    for (const char* temporary : {"TMPDIR", "TMP", "TEMP"})  // for the report's kept copy
        environment[temporary] = folder_.string();
    ProcessResult run = RunProgram(SandboxProgram(), {}, "", environment);
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_THAT(run.ErrorLines(), IsEmpty());
    EXPECT_THAT(run.out, Contains(HasSubstr("log Persistence file path set to: ")));
    EXPECT_THAT(run.out, Contains("frame"));
    EXPECT_THAT(run.out, Contains(HasSubstr("file ")));
    EXPECT_THAT(run.err, HasSubstr("(removed at exit)"));
    EXPECT_TRUE(std::filesystem::is_empty(user));  // the per-user folder is left alone
    std::string path_line = *std::find_if(run.out.begin(), run.out.end(), [](const auto& line) {
        return line.rfind("log Persistence file path set to: ", 0) == 0;
    });
    // The first ": " is the one that ends the message, so the rest of the line is the path, even
    // with a drive letter in it.
    std::filesystem::path data_file = path_line.substr(path_line.find(": ") + 2);
    // Two steps up from home/data/Halvaren.data is the demo's home folder, which must be gone now
    // that the process has ended.
    EXPECT_FALSE(std::filesystem::exists(data_file.parent_path().parent_path()));
}

TEST_F(SandboxRun, HelpPrintsTheUsage) {
    ProcessResult run = RunProgram(SandboxProgram(), {"--help"}, "");
    EXPECT_EQ(run.status, 0);
    // Stops the test before front(), which is undefined on an empty vector.
    ASSERT_FALSE(run.out.empty());
    EXPECT_THAT(run.out.front(), HasSubstr("usage: halvaren-sandbox"));
}

}  // namespace
