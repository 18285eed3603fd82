// The progress report through the plugin: halvaren_report and the page's two buttons write it on
// the background writer and log where (or why not), the open asks the system's opener for the
// report only once it is there, and the journal's failures are the report's reason.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "tests/support/FileContents.h"
#include "tests/support/PluginHarness.h"

namespace fs = std::filesystem;

namespace {

using ::testing::Contains;
using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::StartsWith;

fs::path Report(PluginHarness& host) {
    return host.home() / "data" / "HalvarenReport.html";
}

std::string Written(PluginHarness& host) {
    return "Progress report written to: " + Report(host).string();
}

// Two attempts, the first ended by a goal and the second by an explosion, under a name holding &,
// < and >, which HTML cannot take as they are.
const char* const kSession =
    "hv_plugin_enabled 1\nhv_max_attempts 2\nsim_training \"Saves & <Walls>\" 2\n"
    "sim_attempt\nsim_goal\nsim_wait 0.2\nsim_attempt\nsim_explode\nsim_wait 0.2\n";

TEST(ProgressReport, CommandAndButtonWriteTheReportAndSayWhere) {
    PluginHarness host;
    host.RunAll(kSession);
    // Empties the log of the session's own lines; ElementsAre below matches the whole list, so a
    // leftover line would fail it.
    host.TakeLogs();
    host.RunAll("halvaren_report\n");
    EXPECT_THAT(host.TakeLogs(), ElementsAre(Written(host)));
    const std::string page = FileContents(Report(host));
    EXPECT_THAT(page, HasSubstr("<h2>Saves &amp; &lt;Walls&gt;</h2>"));
    // One goal in two attempts: 1 / 2 = 50.0%.
    EXPECT_THAT(page, HasSubstr("<td>1</td><td>1</td><td>50.0%</td>"));
    // Without this the file left by the command would satisfy the last check even if the button
    // wrote nothing.
    fs::remove(Report(host));
    host.RunAll("sim_click \"Write Progress Report\"\n");
    EXPECT_THAT(host.TakeLogs(), ElementsAre(Written(host)));
    EXPECT_TRUE(fs::is_regular_file(Report(host)));
}

TEST(ProgressReport, OneLineWithTheReasonWhenItCannotBeWritten) {
    PluginHarness host;
    host.RunAll(kSession);
    host.TakeLogs();
    // A file cannot be renamed over a folder, and the entry inside keeps a plain remove from
    // clearing the way. The reason is then the system's wording, so only the start of the line is
    // compared.
    fs::create_directories(Report(host) / "in the way");
    host.RunAll("halvaren_report\n");
    const std::vector<std::string> logs = host.TakeLogs();
    ASSERT_EQ(logs.size(), 1u);
    EXPECT_THAT(logs[0], StartsWith("Could not write progress report: "));
    EXPECT_TRUE(fs::is_directory(Report(host) / "in the way"));

    // Clears the first obstacle, so that the second failure can only come from the journal.
    fs::remove_all(Report(host));
    const fs::path journal = host.home() / "data" / "Halvaren.history.csv";
    fs::remove(journal);
    fs::create_directory(journal);  // a journal that cannot be read is no empty one
    host.RunAll("halvaren_report\n");
    EXPECT_THAT(host.TakeLogs(),
                ElementsAre("Could not write progress report: the practice journal cannot be "
                            "read: not a regular file"));
    EXPECT_FALSE(fs::exists(Report(host)));
}

TEST(ProgressReport, OpenHandsTheWrittenReportToTheOpener) {
    PluginHarness host;
    std::vector<fs::path> opened;
    std::string refusal;
    // Takes the place of the system's opener: an empty return means it opened, other text is the
    // reason logged after the path. refusal is captured by reference, so assigning it later
    // changes the answer.
    host.plugin().report_side.open_in_browser = [&](const fs::path& file) {
        opened.push_back(file);
        return refusal;
    };
    host.TakeLogs();
    host.RunAll("sim_click \"Open Progress Report\"\n");
    EXPECT_THAT(host.TakeLogs(),
                ElementsAre("Could not open progress report " + Report(host).string() +
                            ": it is not written yet (Write Progress Report writes it)"));
    EXPECT_TRUE(opened.empty());
    // Both commands go in one script, so the click must see the report that the command before it
    // asked the background writer for.
    host.RunAll("halvaren_report\nsim_click \"Open Progress Report\"\n");
    EXPECT_THAT(host.TakeLogs(),
                ElementsAre(Written(host), "Progress report opened: " + Report(host).string()));
    EXPECT_THAT(opened, ElementsAre(Report(host)));
    refusal = "xdg-open is not installed";
    host.RunAll("sim_click \"Open Progress Report\"\n");
    EXPECT_THAT(host.TakeLogs(),
                ElementsAre("Could not open progress report " + Report(host).string() +
                            ": xdg-open is not installed"));
}

TEST(ProgressReport, TheSandboxOpensNoBrowser) {
    PluginHarness host;  // the real opener, as the module has it
    host.RunAll("halvaren_report\nsim_click \"Open Progress Report\"\n");
    // Contains rather than ElementsAre, because the log was not emptied first and may also hold
    // the line for the written report.
    EXPECT_THAT(host.TakeLogs(),
                Contains("Could not open progress report " + Report(host).string() +
                         ": this host opens no browser (HALVAREN_NO_BROWSER is set)"));
}

}  // namespace
