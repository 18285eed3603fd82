#pragma once
// Every command the sandbox takes at this moment, gathered from the tables the host dispatches
// with and from what the plugin registered. The prompt's help and its completion both read it,
// so neither keeps a list of its own.
#include <iosfwd>
#include <string>
#include <string_view>
#include <vector>

#include "sandbox/program/ScriptCommands.h"

namespace sandbox {

struct CatalogEntry {
    std::string name;       // the first word of the line
    std::string arguments;  // as the usage shows them: "PACK SHOTS [ROUND]"; empty when none
    std::string summary;    // one line
};

struct CatalogSection {
    std::string title;
    std::vector<CatalogEntry> entries;
};

using Catalog = std::vector<CatalogSection>;

// The host console (its own commands, those the plugin registered, the variables with their
// values), the game, and what the player sees.
Catalog HostCatalog(Host& host);

// Each section's title, then one line an entry: the usage in a column, then the summary.
void PrintCatalog(const Catalog& catalog, std::ostream& out);

// The words that can complete `partial`, typed after the words `before`: the catalog's names as a
// line's first word, "load" and "unload" after "plugin", then `plugin_name`. Sorted, no repeats.
std::vector<std::string> Completions(const Catalog& catalog, const std::string& plugin_name,
                                     const Words& before, std::string_view partial);

}  // namespace sandbox
