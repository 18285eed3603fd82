/*
 * Gathers commands and console variables into titled sections, then prints them as aligned help or
 * filters them into completions. HostCatalog copies what the host holds at the time of the call,
 * so a changed value or a newly registered command shows up only in a catalog built afterwards.
 * PrintCatalog and Completions work from that copy and do not need the host.
 */
#include "sandbox/program/CommandCatalog.h"

#include <algorithm>
#include <ostream>

#include "sandbox/host/Host.h"
#include "sandbox/program/HostCommands.h"

namespace sandbox {

namespace {

// The longest usage, in characters, that may set the column's width; a longer one only pushes its
// own summary to the right.
constexpr std::size_t kWidestUsageColumn = 32;

CatalogSection ConsoleSection(Host& host) {
    CatalogSection section{"The host console:", {}};
    for (const BuiltinCommand& command : BuiltinCommands())
        section.entries.push_back({command.name, command.arguments, command.summary});
    for (const ConsoleEntry& command : host.console().Commands()) {
        std::string summary =
            command.description.empty() ? "a command the plugin registered" : command.description;
        section.entries.push_back({command.name, "", summary});
    }
    return section;
}

CatalogSection VariableSection(Host& host) {
    CatalogSection section{"Console variables (the name prints the value, NAME VALUE sets it):",
                           {}};
    for (const ConsoleEntry& variable : host.console().Variables()) {
        // The value comes from a second lookup by name; if that finds nothing, the summary ends in
        // "(now )".
        ConsoleVariable* found = host.console().FindVariable(variable.name);
        std::string value = found ? found->GetStringValue() : "";
        std::string summary =
            variable.description.empty() ? "a console variable" : variable.description;
        section.entries.push_back({variable.name, "[VALUE]", summary + " (now " + value + ")"});
    }
    return section;
}

CatalogSection TableSection(std::string title, std::span<const ScriptCommand> table) {
    CatalogSection section{std::move(title), {}};
    for (const ScriptCommand& command : table)
        section.entries.push_back({command.name, command.arguments, command.summary});
    return section;
}

std::string Usage(const CatalogEntry& entry) {
    return entry.arguments.empty() ? entry.name : entry.name + " " + entry.arguments;
}

// The width includes two spaces of separation. Usages of 10, 20 and 40 characters give 22, because
// the 40 is over the limit and is left out.
std::size_t UsageColumn(const Catalog& catalog) {
    std::size_t widest = 0;
    for (const CatalogSection& section : catalog)
        for (const CatalogEntry& entry : section.entries)
            if (Usage(entry).size() <= kWidestUsageColumn)
                widest = std::max(widest, Usage(entry).size());
    return widest + 2;
}

// What can stand after the words `before`, whatever has been typed of it.
std::vector<std::string> WordsAt(const Catalog& catalog, const std::string& plugin_name,
                                 const Words& before) {
    // Names may repeat across sections here; Completions drops the repeats.
    if (before.empty()) {
        std::vector<std::string> names;
        for (const CatalogSection& section : catalog)
            for (const CatalogEntry& entry : section.entries) names.push_back(entry.name);
        return names;
    }
    // Only "plugin" has words to offer after it, and how many words came before decides which.
    if (before.front() != "plugin") return {};
    if (before.size() == 1) return {"load", "unload"};
    if (before.size() == 2) return {plugin_name};
    return {};
}

}  // namespace

Catalog HostCatalog(Host& host) {
    return {ConsoleSection(host), VariableSection(host), TableSection("The game:", GameCommands()),
            TableSection("What the player sees:", ViewCommands())};
}

void PrintCatalog(const Catalog& catalog, std::ostream& out) {
    std::size_t column = UsageColumn(catalog);
    for (const CatalogSection& section : catalog) {
        // An empty section prints no title either.
        if (section.entries.empty()) continue;
        out << section.title << '\n';
        for (const CatalogEntry& entry : section.entries) {
            std::string usage = Usage(entry);
            // At least one space always follows the usage: with a column of 22, one of 20
            // characters gets two spaces and one of 40 is padded to 41.
            usage.resize(std::max(usage.size() + 1, column), ' ');
            out << "  " << usage << entry.summary << '\n';
        }
    }
}

std::vector<std::string> Completions(const Catalog& catalog, const std::string& plugin_name,
                                     const Words& before, std::string_view partial) {
    std::vector<std::string> matches;
    // The list is a temporary that lives as long as the loop, so its words can be moved out. An
    // empty `partial` matches every word.
    for (std::string& word : WordsAt(catalog, plugin_name, before))
        if (word.starts_with(partial)) matches.push_back(std::move(word));
    std::sort(matches.begin(), matches.end());
    // unique drops only neighbouring repeats, so it depends on the sort before it.
    matches.erase(std::unique(matches.begin(), matches.end()), matches.end());
    return matches;
}

}  // namespace sandbox
