// The journal's spreadsheet export: written on the background writer from the whole practice
// journal and a copy of the bests; the reply logs where it went or why it could not.
#include "plugin/SpreadsheetExportGameSide.h"

#include <memory>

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

void SpreadsheetExportGameSide::Start(const std::filesystem::path& host_folder) {
    file_ = host_folder / "data" / "HalvarenJournal.xlsx";
    shown_ = LoggedPath(host_folder, "data/HalvarenJournal.xlsx");
}

void SpreadsheetExportGameSide::Write() {
    writer_.HandOver(
        ExportValues{needs_.journal, file_,
                     std::make_shared<const LifetimeStore>(needs_.lifetime_store),
                     needs_.target_percent},
        [](WriterSide&, ExportValues& values) {
            return WriteJournalSpreadsheet(
                values.journal, values.workbook,
                {.store = values.store.get(), .target_percent = values.target});
        },
        [this, shown = shown_](const std::string& failure) {
            writer_.Log(failure.empty()
                            ? "Journal exported to spreadsheet: " + shown
                            : "Could not export the journal to a spreadsheet: " + failure);
        });
}
