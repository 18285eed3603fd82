/*
 * Exports the practice journal as a workbook: a temporary file is built beside the target and
 * renamed over it only once complete. One pass over the journal writes the sheet of outcomes and
 * fills an aggregation at the same time; the sheets of runs and shots come from that aggregation
 * and the stored bests, and the charts point at cells of the sheet of runs. The library keeps rows
 * in constant memory, so each table is written strictly downwards and finished before the next
 * begins. Cell errors gather in each table and are looked at before the workbook is closed; failed
 * allocations arrive as exceptions or null results, and either way the caller gets a reason as
 * text.
 */
#include "persistence/SpreadsheetExportOnDisk.h"

#include <xlsxwriter.h>

#include <algorithm>
#include <atomic>
#include <memory>
#include <set>
#include <string_view>
#include <system_error>
#include <vector>

#include "persistence/FileAccess.h"
#include "persistence/FileOperations.h"
#include "persistence/JournalOnDisk.h"
#include "persistence/PlatformFiles.h"
#include "persistence/PlatformLocale.h"
#include "persistence/SpreadsheetCells.h"
#include "stats/ShotNumber.h"
#include "ui/DerivedFigures.h"
#include "ui/PracticeGuidance.h"
#include "ui/ReportAggregation.h"

namespace {

// Characters, at most, that a column is sized to; wider names are cut off where they show.
constexpr std::size_t kWidestColumn = 60;
constexpr double kDateTimeWidth = 20;

// A path as libxlsxwriter opens it: UTF-8 (on Windows it converts that to the system's form).
std::string LibraryPath(const std::filesystem::path& path) {
    const std::u8string utf8 = path.u8string();
    return {reinterpret_cast<const char*>(utf8.data()), utf8.size()};
}

// Counts the bytes that are not UTF-8 continuation bytes (10xxxxxx), so a two-byte letter counts
// once. It serves column widths only, and expects text that SpreadsheetText has made valid.
std::size_t CharacterCount(std::string_view utf8) {
    return static_cast<std::size_t>(std::count_if(utf8.begin(), utf8.end(), [](char c) {
        return (static_cast<unsigned char>(c) & 0xC0) != 0x80;
    }));
}

// The workbook owns these formats and frees them with itself, so they must not be used once it is
// closed.
struct Formats {
    lxw_format* header;
    lxw_format* time;
    lxw_format* boost;
    lxw_format* percent;
};

struct Column {
    const char* title;
    double width;  // in characters; 0: the pack's column, sized to the widest name
};

// One table over as many sheets as it needs ("Runs", "Runs 2", ...), rows written in order: its
// header row frozen and filters on, every sheet's columns sized alike.
class TableSheets {
public:
    // `book` and `formats` are kept by pointer and reference and must outlive the table. At least
    // 2 rows a sheet leaves room for the header and one row of data.
    TableSheets(lxw_workbook* book, const Formats& formats, std::string name,
                std::vector<Column> columns, std::uint32_t rows_per_sheet)
        : book_(book),
          formats_(formats),
          name_(std::move(name)),
          columns_(std::move(columns)),
          rows_per_sheet_(std::max<std::uint32_t>(rows_per_sheet, 2)) {}

    // The sheet and row the next row goes to, a new sheet begun when the last one is full.
    lxw_worksheet* NextRow() {
        // row_ is the last row written, counted from 0 with the header at 0. With 5 rows a sheet
        // the data takes rows 1 to 4; at row 4 the test 4 + 1 >= 5 begins a new sheet, whose first
        // data row is again 1.
        if (sheets_.empty() || row_ + 1 >= rows_per_sheet_) Begin();
        ++row_;
        return sheets_.back();
    }
    // The row that the last NextRow() gave out; ask for it after that call, not before.
    lxw_row_t row() const { return row_; }
    // The name of the sheet now being written, which the charts' ranges refer to; it changes when
    // NextRow() begins another sheet.
    std::string sheet_name() const { return SheetName(sheets_.size()); }
    void NotePack(std::string_view pack) {
        widest_pack_ = std::max(widest_pack_, CharacterCount(pack));
    }
    // Keeps the first error and ignores later ones, so the reason given at the end is the one that
    // came first.
    lxw_error Note(lxw_error error) {
        if (error_ == LXW_NO_ERROR) error_ = error;
        return error_;
    }
    lxw_error error() const { return error_; }

    // Sizes the columns and puts the filters on, the data's rows known.
    void Finish() {
        // A table without rows still gets its sheet, with the header alone.
        if (sheets_.empty()) Begin();
        for (std::size_t i = 0; i < sheets_.size(); ++i) {
            lxw_worksheet* sheet = sheets_[i];
            for (std::size_t c = 0; c < columns_.size(); ++c) {
                // The pack's column can be sized only now, when the widest name is known: 10
                // characters give a width of 12, 70 give 60. Fixed widths are taken as they are.
                const double width =
                    columns_[c].width > 0
                        ? columns_[c].width
                        : static_cast<double>(std::min(widest_pack_ + 2, kWidestColumn));
                const auto column = static_cast<lxw_col_t>(c);
                Note(worksheet_set_column(sheet, column, column, width, nullptr));
            }
            // Every sheet but the last is full, so its data ends at the highest row allowed; the
            // last one ends at row_. With 5 rows a sheet and 6 rows of data, the filters reach row
            // 4 on the first sheet and row 2 on the second.
            const lxw_row_t last = i + 1 < sheets_.size() ? rows_per_sheet_ - 1 : row_;
            Note(worksheet_autofilter(sheet, 0, 0, last,
                                      static_cast<lxw_col_t>(columns_.size() - 1)));
        }
    }

private:
    std::string SheetName(std::size_t number) const {
        // The first sheet has the bare name, and the numbers start at 2.
        return number <= 1 ? name_ : name_ + " " + std::to_string(number);
    }
    void Begin() {
        lxw_worksheet* sheet = workbook_add_worksheet(book_, SheetName(sheets_.size() + 1).c_str());
        // Caught in WriteJournalSpreadsheet, which turns it into a reason and removes the
        // temporary file.
        if (sheet == nullptr) throw std::bad_alloc();
        sheets_.push_back(sheet);
        worksheet_freeze_panes(sheet, 1, 0);
        // The header goes in before any data because rows already passed cannot be written again
        // in constant memory.
        for (std::size_t c = 0; c < columns_.size(); ++c)
            Note(worksheet_write_string(sheet, 0, static_cast<lxw_col_t>(c), columns_[c].title,
                                        formats_.header));
        row_ = 0;
    }

    lxw_workbook* book_;
    const Formats& formats_;
    std::string name_;
    std::vector<Column> columns_;
    std::uint32_t rows_per_sheet_;
    std::vector<lxw_worksheet*> sheets_;
    lxw_row_t row_ = 0;
    std::size_t widest_pack_ = 4;  // "Pack"
    lxw_error error_ = LXW_NO_ERROR;
};

// The column numbers here must match the order of the titles WriteWorkbook gives the "Outcomes"
// table. NextRow() comes first, since it may change both the sheet and the row.
void WriteOutcome(TableSheets& table, const Formats& formats, const OutcomeRow& outcome) {
    lxw_worksheet* sheet = table.NextRow();
    const lxw_row_t row = table.row();
    table.NotePack(outcome.pack);
    table.Note(worksheet_write_number(sheet, row, 0, outcome.time, formats.time));
    table.Note(worksheet_write_string(sheet, row, 1, outcome.pack.c_str(), nullptr));
    table.Note(worksheet_write_number(sheet, row, 2, static_cast<double>(outcome.shot), nullptr));
    table.Note(worksheet_write_number(sheet, row, 3, outcome.attempt, nullptr));
    table.Note(worksheet_write_number(sheet, row, 4, outcome.run_length, nullptr));
    table.Note(worksheet_write_string(sheet, row, 5, outcome.goal ? "goal" : "miss", nullptr));
    if (outcome.boost)
        table.Note(worksheet_write_number(sheet, row, 6, *outcome.boost, formats.boost));
    else
        table.Note(worksheet_write_string(sheet, row, 6, outcome.boost_text.c_str(), nullptr));
}

// Where one shot's runs stand in the sheet of runs: what its chart's line is drawn from.
struct RunBlock {
    // Number as shown to the player, not the index. The rows below count from 0 and both ends
    // belong to the block.
    std::int64_t shot = 0;
    std::string sheet;
    lxw_row_t first = 0;
    lxw_row_t last = 0;
};

// The sheet of runs' column that the charts draw.
constexpr lxw_col_t kConsistencyColumn = 6;

struct PackRuns {
    std::string name;  // SpreadsheetText
    std::vector<RunBlock> blocks;
};

// Writes a row for each run and returns where the lines of the charts lie, packs in the order
// given. With 5 rows a sheet, a shot of three runs followed by one of two gives three blocks: rows
// 1 to 3 and row 4 of "Runs", then row 1 of "Runs 2".
std::vector<PackRuns> WriteRuns(TableSheets& table, const Formats& formats,
                                const std::vector<const ReportPack*>& packs) {
    std::vector<PackRuns> charted;
    for (const ReportPack* pack : packs) {
        const std::string name = SpreadsheetText(pack->name);
        PackRuns runs{.name = name, .blocks = {}};
        for (const auto& [shot, shot_runs] : pack->runs) {
            for (std::size_t run = 0; run < shot_runs.size(); ++run) {
                const ReportRun& done = shot_runs[run];
                lxw_worksheet* sheet = table.NextRow();
                const lxw_row_t row = table.row();
                // A shot's runs that went on in the next sheet begin a line of their own.
                if (runs.blocks.empty() || run == 0 ||
                    runs.blocks.back().sheet != table.sheet_name())
                    runs.blocks.push_back({ShotNumber(shot), table.sheet_name(), row, row});
                // A new block starts and ends on its first row; each further run of the shot on
                // the same sheet moves the end down by one.
                runs.blocks.back().last = row;
                table.NotePack(name);
                const auto number = [&](lxw_col_t column, double value, lxw_format* format) {
                    table.Note(worksheet_write_number(sheet, row, column, value, format));
                };
                table.Note(worksheet_write_string(sheet, row, 0, name.c_str(), nullptr));
                number(1, static_cast<double>(ShotNumber(shot)), nullptr);
                number(2, static_cast<double>(run + 1), nullptr);
                number(3, SpreadsheetDateTime(done.time), formats.time);
                number(4, done.goals, nullptr);
                number(5, done.attempts, nullptr);
                // A run without attempts leaves the cell empty rather than dividing by zero. The
                // value is a fraction that the format shows as a percentage: 7 of 20 is stored as
                // 0.35 and reads 35.0%.
                if (done.attempts > 0)
                    number(kConsistencyColumn, static_cast<double>(done.goals) / done.attempts,
                           formats.percent);
            }
        }
        // A pack without any runs is left out, so that no empty chart is drawn for it.
        if (!runs.blocks.empty()) charted.push_back(std::move(runs));
    }
    return charted;
}

// Writes a row for each shot of one pack. `journal` is null for a pack that has only stored bests,
// and `stored` is null for one that has only journal entries; figures that are not known leave
// their cells empty.
void WriteShots(TableSheets& table, const Formats& formats, std::string_view pack_bytes,
                const ReportPack* journal, const ShotTable* stored, std::int32_t target) {
    const std::string name = SpreadsheetText(pack_bytes);
    table.NotePack(name);
    for (const auto& [shot, record] : PackShots(journal, stored)) {
        // Points into the journal's own map, so the aggregation must not change while it is in
        // use. It stays null for a shot known only from the stored bests.
        const ShotProgress* progress = nullptr;
        if (journal) {
            const auto found = journal->trends.shots().find(shot);
            if (found != journal->trends.shots().end()) progress = &found->second;
        }
        // True only when `progress` is set, which is why the target's cell further down can read
        // through the pointer unchecked.
        const bool has_runs = progress != nullptr && !progress->consistencies.empty();
        const ProgressSummary summary = has_runs ? SummarizeProgress(*progress) : ProgressSummary{};
        lxw_worksheet* sheet = table.NextRow();
        const lxw_row_t row = table.row();
        const auto number = [&](lxw_col_t column, double value, lxw_format* format = nullptr) {
            table.Note(worksheet_write_number(sheet, row, column, value, format));
        };
        table.Note(worksheet_write_string(sheet, row, 0, name.c_str(), nullptr));
        number(1, static_cast<double>(ShotNumber(shot)));
        number(2, static_cast<double>(summary.runs));
        if (has_runs) {
            // The summary counts in percent while the cell's format multiplies by 100, so 72.5 is
            // stored as 0.725 and shown as 72.5%.
            number(3, summary.last / 100.0, formats.percent);
            number(4, summary.mean_of_last_ten / 100.0, formats.percent);
        }
        // Without attempts at the best there is no best run, and its three cells stay empty
        // instead of showing zeros.
        if (record.lifetime_attempts_at_best > 0) {
            number(5, ComputeDerivedFigures(record).best_consistency / 100.0, formats.percent);
            number(6, record.lifetime_best_successes);
            number(7, record.lifetime_attempts_at_best);
        }
        const float least = record.lifetime_best_min_boost;
        // Negative values and those from kNewRecordMinBoost up are not shown as a least boost.
        if (least >= 0.0f && least < kNewRecordMinBoost) number(8, least, formats.boost);
        // Judged from the goals and attempts of the last run, not from the rounded or averaged
        // figures. A target of 0 or less, or a shot without runs, leaves the cell empty.
        if (target > 0 && has_runs)
            table.Note(worksheet_write_string(
                sheet, row, 9,
                MeetsTarget(progress->last_run_successes, progress->last_run_attempts, target)
                    ? "met"
                    : "not met",
                nullptr));
        number(10, progress ? progress->streak : 0);
        number(11, progress ? progress->best_streak : 0);
    }
}

// One chart for each pack, set one below the other, with a line for each block of runs. The lines
// refer to cells by sheet name and row, so the blocks must hold exactly what WriteRuns recorded.
void AddCharts(lxw_workbook* book, lxw_worksheet* sheet, const std::vector<PackRuns>& packs) {
    // The library's default chart is 288 pixels high; at the scale of 1.4 used below that is about
    // 403, or just over 20 default rows of 20 pixels. Stepping by 22 leaves a small gap. A larger
    // y_scale needs a larger step.
    constexpr lxw_row_t kRowsPerChart = 22;
    lxw_row_t at = 1;
    for (const PackRuns& pack : packs) {
        lxw_chart* chart = workbook_add_chart(book, LXW_CHART_LINE);
        if (chart == nullptr) throw std::bad_alloc();
        // A title that starts with "=" is a formula to libxlsxwriter: the name never starts it.
        chart_title_set_name(chart, ("Consistency of each run: " + pack.name).c_str());
        chart_axis_set_name(chart->x_axis, "Run");
        chart_axis_set_name(chart->y_axis, "Consistency");
        // A fixed axis from 0 to 1 lets the charts of different packs be compared by eye; the
        // values are fractions, shown as percentages.
        chart_axis_set_min(chart->y_axis, 0.0);
        chart_axis_set_max(chart->y_axis, 1.0);
        chart_axis_set_num_format(chart->y_axis, "0%");
        for (const RunBlock& block : pack.blocks) {
            // Created without ranges, which are set below from row and column numbers instead of
            // formula strings.
            lxw_chart_series* series = chart_add_series(chart, nullptr, nullptr);
            if (series == nullptr) throw std::bad_alloc();
            const std::string name = "Shot " + std::to_string(block.shot);
            chart_series_set_name(series, name.c_str());
            // Column 2 of the sheet of runs holds the run's number. A shot continued on a second
            // sheet has a second line under the same name, and its run numbers go on from the
            // first.
            chart_series_set_categories(series, block.sheet.c_str(), block.first, 2, block.last, 2);
            chart_series_set_values(series, block.sheet.c_str(), block.first, kConsistencyColumn,
                                    block.last, kConsistencyColumn);
            chart_series_set_marker_type(series, LXW_CHART_MARKER_AUTOMATIC);
        }
        lxw_chart_options placing{};
        placing.x_scale = 1.5;
        placing.y_scale = 1.4;
        worksheet_insert_chart_opt(sheet, at, 0, chart, &placing);
        at += kRowsPerChart;
    }
}

// The workbook as libxlsxwriter builds it, freed unwritten unless it is closed.
struct WorkbookDeleter {
    void operator()(lxw_workbook* book) const { lxw_workbook_free(book); }
};

// Appends to the file's name, giving for instance "name.xlsx.tmp-4120-1" in the same folder, so
// the rename stays within one file system. The process id keeps two games apart, the counter two
// exports of one process.
std::filesystem::path TemporaryPath(const std::filesystem::path& workbook) {
    static std::atomic<unsigned> counter{0};
    std::filesystem::path temporary = workbook;
    temporary += ".tmp-" + std::to_string(CurrentProcessId()) + "-" +
                 std::to_string(counter.fetch_add(1) + 1);
    return temporary;
}

// Writes the whole workbook to `temporary`; the reason it could not, or empty.
std::string WriteWorkbook(const std::filesystem::path& journal,
                          const std::filesystem::path& temporary, const SpreadsheetInput& input) {
    const std::string file = LibraryPath(temporary);
    std::string folder = LibraryPath(temporary.parent_path());
    lxw_workbook_options options{};
    // Finished rows go to temporary files instead of staying in memory, so a long journal does not
    // grow the process. The price is that a row cannot be returned to once a later one has been
    // started.
    options.constant_memory = LXW_TRUE;
    options.tmpdir = folder.data();  // beside the file: a system temporary folder may be small
    std::unique_ptr<lxw_workbook, WorkbookDeleter> book(workbook_new_opt(file.c_str(), &options));
    if (!book) return "out of memory";
    // The order must follow the fields of Formats: header, time, boost, percent.
    Formats formats{workbook_add_format(book.get()), workbook_add_format(book.get()),
                    workbook_add_format(book.get()), workbook_add_format(book.get())};
    format_set_bold(formats.header);
    format_set_num_format(formats.time, "yyyy-mm-dd hh:mm:ss");
    format_set_num_format(formats.boost, "0.00");
    format_set_num_format(formats.percent, "0.0%");

    // Tabs appear in the order their sheets are begun. Each table is finished before the next one
    // starts, so "Outcomes 2" stands before "Runs".
    TableSheets outcomes(book.get(), formats, "Outcomes",
                         {{"Time (UTC)", kDateTimeWidth},
                          {"Pack", 0},
                          {"Shot", 7},
                          {"Attempt", 9},
                          {"Run length", 11},
                          {"Result", 8},
                          {"Boost", 9}},
                         input.rows_per_sheet);
    ReportAggregation aggregation;
    OutcomeRow row;
    std::string pack_bytes;
    // The aggregation is filled in the same pass that writes the rows, so the journal is read once
    // and the later sheets describe the same entries as this one.
    const JournalResult read = ReadWholeJournal(journal, [&](const JournalEntry& entry) {
        aggregation.Add(entry.time_utc, entry.pack, entry.outcome.shot_index, entry.outcome.attempt,
                        entry.outcome.run_length, entry.outcome.goal);
        // After a failed cell the remaining entries are still read but no longer written; the
        // error is returned further down.
        if (outcomes.error() != LXW_NO_ERROR) return;
        RefillOutcomeRow(entry, row, pack_bytes);
        WriteOutcome(outcomes, formats, row);
    });
    if (!read.ok()) return "the practice journal cannot be read: " + read.failure;
    outcomes.Finish();

    TableSheets runs(book.get(), formats, "Runs",
                     {{"Pack", 0},
                      {"Shot", 7},
                      {"Run", 7},
                      {"Completed (UTC)", kDateTimeWidth},
                      {"Goals", 7},
                      {"Attempts", 9},
                      {"Consistency", 12}},
                     input.rows_per_sheet);
    // These pointers lead into `aggregation`, which takes no more entries from here on. The sheets
    // of runs and shots share the order.
    const std::vector<const ReportPack*> packs = aggregation.NewestFirst();
    const std::vector<PackRuns> charted = WriteRuns(runs, formats, packs);
    runs.Finish();

    TableSheets shots(book.get(), formats, "Shots",
                      {{"Pack", 0},
                       {"Shot", 7},
                       {"Runs", 7},
                       {"Last run", 10},
                       {"Mean of last 10", 16},
                       {"Best run", 10},
                       {"Best run goals", 15},
                       {"Best run attempts", 18},
                       {"Least boost", 12},
                       {"Target", 9},
                       {"Streak", 8},
                       {"Best streak", 12}},
                      input.rows_per_sheet);
    for (const ReportPack* pack : packs) {
        const ShotTable* stored = nullptr;
        // The stored bests are looked up by the pack's raw name, not by the text its cells show.
        if (input.store) {
            const auto found = input.store->find(pack->name);
            if (found != input.store->end()) stored = &found->second;
        }
        WriteShots(shots, formats, pack->name, pack, stored, input.target_percent);
    }
    // Packs with stored bests but no journal entries follow the practised ones. The test against
    // the aggregation keeps a pack from being listed twice.
    if (input.store)
        for (const auto& [name, table] : *input.store)
            if (aggregation.Find(name) == nullptr)
                WriteShots(shots, formats, name, nullptr, &table, input.target_percent);
    shots.Finish();

    lxw_worksheet* chart_sheet = workbook_add_worksheet(book.get(), "Charts");
    if (chart_sheet == nullptr) return "out of memory";
    worksheet_write_string(chart_sheet, 0, 0, "Consistency of each run, per pack and shot",
                           formats.header);
    AddCharts(book.get(), chart_sheet, charted);

    // Checked before closing, so that a workbook lacking cells is given up instead of replacing
    // the last good one. The early return frees the book through its deleter.
    for (const TableSheets* table : {&outcomes, &runs, &shots})
        if (table->error() != LXW_NO_ERROR) return lxw_strerror(table->error());
    // release() gives up ownership first; otherwise the deleter would free the book a second time.
    const lxw_error closed = workbook_close(book.release());  // frees it, written or not
    if (closed != LXW_NO_ERROR) return lxw_strerror(closed);
    return {};
}

}  // namespace

// The previous workbook stays untouched until the rename, so a failure at any step before it
// leaves the last export as it was. Returns the reason for a failure, or an empty string.
std::string WriteJournalSpreadsheet(const std::filesystem::path& journal,
                                    const std::filesystem::path& workbook,
                                    const SpreadsheetInput& input) {
    std::error_code error;
    std::filesystem::create_directories(workbook.parent_path(), error);
    if (error) return error.message();
    // Done before this export has a temporary file of its own.
    RemoveLeftoverTemporaryFiles(workbook);
    const std::filesystem::path temporary = TemporaryPath(workbook);
    // libxlsxwriter prints its numbers with printf, which follows the process's locale.
    const ClassicNumbersOnThisThread classic_numbers;
    // The number setting made just above must last through WriteWorkbook: under a locale with a
    // decimal comma, 0.5 would be printed as 0,5, which is no number in the workbook's XML.
    std::string failure;
    // Takes in failed allocations of the standard containers as well as those thrown for a sheet,
    // chart or series; other exceptions pass through to the caller.
    try {
        failure = WriteWorkbook(journal, temporary, input);
    } catch (const std::bad_alloc&) {
        failure = "out of memory";
    }
    FileOperations& files = CurrentFileOperations();
    // An export lost in a power cut costs nothing: the next one writes it again.
    if (failure.empty())
        if (const std::error_code renamed = files.rename_unflushed(temporary, workbook); renamed)
            failure = renamed.message();
    // Covers a failed rename as well as a failed build, so neither leaves the temporary file
    // behind on purpose.
    if (!failure.empty()) files.remove(temporary);
    return failure;
}
