// The prompt's command catalog: what help lists is what the host runs, with the plugin's own
// descriptions, and TAB completes from it.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <sstream>

#include "sandbox/host/Host.h"
#include "sandbox/program/CommandCatalog.h"
#include "sandbox/program/HostCommands.h"
#include "tests/support/PluginHarness.h"

namespace {

using ::testing::Contains;
using ::testing::HasSubstr;
using ::testing::IsEmpty;
using ::testing::Not;

// Flattens the sections in catalog order and drops their titles. A name listed in two sections
// appears twice here, which the Contains checks below tolerate.
std::vector<std::string> Names(const sandbox::Catalog& catalog) {
    std::vector<std::string> names;
    for (const sandbox::CatalogSection& section : catalog)
        for (const sandbox::CatalogEntry& entry : section.entries) names.push_back(entry.name);
    return names;
}

// Captures the listing as one string, so tests can pin its exact spacing and line ends.
std::string Printed(const sandbox::Catalog& catalog) {
    std::ostringstream out;
    sandbox::PrintCatalog(catalog, out);
    return out.str();
}

// Every name the catalog lists reaches a command: at worst its usage is refused, never the name.
TEST(CommandCatalog, EveryListedNameIsOneTheHostRuns) {
    PluginHarness harness;
    sandbox::Catalog catalog = sandbox::HostCatalog(harness.host());
    // Names returns its own strings, so the list being walked stays fixed even if a command run
    // here changes what is registered. The commands share one harness, so each runs in whatever
    // state the earlier ones left.
    for (const std::string& name : Names(catalog)) {
        harness.Run(name);
        EXPECT_THAT(harness.TakeErrors(), Not(Contains(HasSubstr("unknown command")))) << name;
    }
}

TEST(CommandCatalog, ListsEveryDispatchedCommandAndWhatThePluginRegistered) {
    PluginHarness harness;
    std::vector<std::string> names = Names(sandbox::HostCatalog(harness.host()));
    // These two tables share an element type, so one loop covers both; the built-in commands have
    // their own type and need a separate loop.
    for (auto table : {sandbox::GameCommands(), sandbox::ViewCommands()})
        for (const sandbox::ScriptCommand& command : table)
            EXPECT_THAT(names, Contains(command.name));
    for (const sandbox::BuiltinCommand& command : sandbox::BuiltinCommands())
        EXPECT_THAT(names, Contains(command.name));
    // Spelled out by hand, so renaming or dropping one of these means editing this list. Contains
    // only checks presence: a newly registered name passes unnoticed until it is added here.
    for (const char* registered :
         {"toggle_halvaren", "hv_plugin_enabled", "hv_max_attempts", "hv_text_x", "hv_text_y",
          "hv_text_scale", "hv_window_open", "hv_show_consistency", "hv_show_boost",
          "hv_keep_history", "sim_history"})
        EXPECT_THAT(names, Contains(registered));
}

TEST(CommandCatalog, HelpShowsUsagesDescriptionsAndCurrentValues) {
    PluginHarness harness;
    // Must run before the catalog is built, since the help text carries the value of that moment,
    // "(now 4)".
    harness.Run("hv_max_attempts 4");
    std::string help = Printed(sandbox::HostCatalog(harness.host()));
    EXPECT_THAT(help, HasSubstr("  sim_training PACK SHOTS [ROUND]  enter custom training"));
    EXPECT_THAT(help, HasSubstr("  toggle_halvaren"));
    EXPECT_THAT(help, HasSubstr("Toggle the Halvaren window\n"));
    EXPECT_THAT(help, HasSubstr("Max attempts per shot for consistency tracking (now 4)\n"));
    EXPECT_THAT(help, HasSubstr("  plugin load|unload NAME"));
}

// One press of TAB: the whole words already typed, the unfinished word, which may be empty, and
// the completions in the exact order expected.
struct CompletionCase {
    sandbox::Words before;
    std::string partial;
    std::vector<std::string> expected;
};

TEST(CommandCatalog, CompletesNamesFirstInALineAndPluginArgumentsAfterIt) {
    const sandbox::Catalog catalog = {
        {"one:", {{"sim_frame", "", ""}, {"sim_file", "", ""}, {"plugin", "load|unload NAME", ""}}},
        {"two:", {{"hv_max_attempts", "[VALUE]", ""}, {"sim_file", "", ""}}},
    };
    // The partial must be a prefix of the name, not the reverse: "sim_file2" gets nothing although
    // "sim_file" exists. An empty partial matches every name. After "plugin load", "h" completes
    // to the plugin name passed to Completions below, and a third word ends the completion.
    const CompletionCase cases[] = {
        {{}, "sim_f", {"sim_file", "sim_frame"}},  // sorted, the repeated name once
        {{}, "hv_max", {"hv_max_attempts"}},
        {{}, "", {"hv_max_attempts", "plugin", "sim_file", "sim_frame"}},
        {{}, "zz", {}},
        {{}, "sim_file2", {}},
        {{"plugin"}, "", {"load", "unload"}},
        {{"plugin"}, "un", {"unload"}},
        {{"plugin", "load"}, "h", {"halvaren"}},
        {{"plugin", "load"}, "x", {}},
        {{"plugin", "load", "halvaren"}, "", {}},
        {{"sim_frame"}, "", {}},  // arguments of other commands are not guessed
        {{"hv_max_attempts"}, "s", {}},
    };
    for (const CompletionCase& c : cases)
        EXPECT_EQ(sandbox::Completions(catalog, "halvaren", c.before, c.partial), c.expected)
            << "partial \"" << c.partial << "\" after " << c.before.size() << " words";
}

TEST(CommandCatalog, EmptySectionsArePrintedWithoutTitles) {
    const sandbox::Catalog catalog = {{"Empty:", {}}, {"Full:", {{"quit", "", "leave"}}}};
    // Compared whole, so a stray title or blank line from the empty section would fail, as would
    // extra padding where "quit" has no usage.
    EXPECT_EQ(Printed(catalog), "Full:\n  quit  leave\n");
}

}  // namespace
