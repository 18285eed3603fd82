// The journal's spreadsheet export: written on the background writer from the whole practice
// journal and a copy of the bests; the reply logs where it went or why it could not.
#include "plugin/SpreadsheetExportGameSide.h"

#include <memory>

#include "Halvaren.h"
#include "persistence/PlatformText.h"
#include "persistence/SpreadsheetExportOnDisk.h"

namespace {

struct ExportValues {
    std::filesystem::path journal;
    std::filesystem::path workbook;
    std::shared_ptr<const LifetimeStore> store;  // a copy of the bests, as the job was handed over
    std::int32_t target;
};

}  // namespace

void SpreadsheetExportGameSide::Start(Halvaren&, const std::filesystem::path& host_folder) {
    file_ = host_folder / "data" / "HalvarenJournal.xlsx";
    shown_ = LoggedPath(host_folder, "data/HalvarenJournal.xlsx");
}

void SpreadsheetExportGameSide::Write(Halvaren& plugin) {
    plugin.HandOver(
        ExportValues{plugin.journal_side.file(), file_,
                     std::make_shared<const LifetimeStore>(plugin.lifetime_store),
                     plugin.target_consistency},
        [](WriterSide&, ExportValues& values) {
            return WriteJournalSpreadsheet(
                values.journal, values.workbook,
                {.store = values.store.get(), .target_percent = values.target});
        },
        [&plugin, shown = shown_](const std::string& failure) {
            plugin.cvar_manager->log(failure.empty() ? "Journal exported to spreadsheet: " + shown
                                                     : "Could not export the journal to a "
                                                       "spreadsheet: " +
                                                           failure);
        });
}
