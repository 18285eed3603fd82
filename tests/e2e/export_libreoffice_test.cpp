// The journal's spreadsheet export in a real spreadsheet: the sandbox plays packs whose names a
// spreadsheet could misread (a formula's start, an apostrophe, markup, non-ASCII, invalid UTF-8
// bytes) and exports with halvaren_export; Debian's LibreOffice Calc, headless, converts the
// workbook's sheets to CSV under an English and a German locale. The times come out as
// date-times and the boosts and consistencies as numbers in each locale's own form (a text cell
// would come out as it was written); every name comes out as the text it is, invalid bytes as
// replacement characters. A journal of 1,000 outcomes round-trips through the export value by
// value.
#if !defined(_WIN32)

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <charconv>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "tests/support/BuildPaths.h"
#include "tests/support/FileContents.h"
#include "tests/support/TemporaryFolderTest.h"

namespace fs = std::filesystem;

namespace {

using ::testing::Contains;
using ::testing::ElementsAre;
using ::testing::UnorderedElementsAreArray;

const fs::path kSoffice = "/usr/bin/soffice";  // Debian's libreoffice-calc-nogui

using Rows = std::vector<std::vector<std::string>>;

// LibreOffice's CSV: fields separated by commas, quoted where they hold one or a quote (doubled),
// records ending in LF.
Rows ReadCsv(std::string_view text) {
    Rows rows(1);
    std::string field;
    bool quoted = false;
    bool in_field = false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (quoted) {
            if (c == '"' && i + 1 < text.size() && text[i + 1] == '"') {
                field += '"';
                ++i;
            } else if (c == '"') {
                quoted = false;
            } else {
                field += c;
            }
        } else if (c == '"' && !in_field) {
            quoted = in_field = true;
        } else if (c == ',' || c == '\n') {
            rows.back().push_back(field);
            field.clear();
            in_field = false;
            if (c == '\n') rows.emplace_back();
        } else {
            field += c;
            in_field = true;
        }
    }
    if (in_field || !rows.back().empty()) rows.back().push_back(field);
    if (rows.back().empty()) rows.pop_back();
    return rows;
}

// 2026-12-14T09:30:05Z as a spreadsheet shows the date-time style of the export.
std::string AsShown(std::string_view journal_time) {
    std::string shown(journal_time.substr(0, 19));
    shown[10] = ' ';
    return shown;
}

double Number(std::string_view text) {
    double value = 0.0;
    const auto read = std::from_chars(text.data(), text.data() + text.size(), value);
    EXPECT_TRUE(read.ec == std::errc() && read.ptr == text.data() + text.size()) << text;
    return value;
}

class ExportInLibreOffice : public TemporaryFolderTest {
protected:
    ExportInLibreOffice() : TemporaryFolderTest("halvaren-export-calc-") {}

    fs::path Workbook() const { return folder_ / "data" / "HalvarenJournal.xlsx"; }
    fs::path Journal() const { return folder_ / "data" / "Halvaren.history.csv"; }

    // Every sheet of the workbook as LibreOffice Calc writes it to CSV under `locale`: each cell
    // as shown, or its plain value.
    std::map<std::string, Rows> Convert(const std::string& locale, bool as_shown) {
        const fs::path out = folder_ / ("csv-" + std::to_string(++conversions_));
        const fs::path profile = folder_ / ("profile-" + std::to_string(conversions_));
        fs::create_directories(out);
        // Comma-separated, quoted with ", UTF-8, every sheet to a file of its own.
        const std::string filter = std::string("csv:Text - txt - csv (StarCalc):44,34,76,1,,0,") +
                                   "false,true," + (as_shown ? "true" : "false") +
                                   ",false,false,-1";
        const ProcessResult result =
            RunProgram(kSoffice,
                       {"-env:UserInstallation=file://" + profile.string(), "--headless",
                        "--convert-to", filter, "--outdir", out.string(), Workbook().string()},
                       "", {{"LC_ALL", locale}, {"LANG", locale}, {"HOME", folder_.string()}}, 180);
        EXPECT_EQ(result.status, 0) << result.err;
        std::map<std::string, Rows> sheets;
        for (const auto& entry : fs::directory_iterator(out)) {
            std::string name = entry.path().stem().string();
            name = name.substr(name.find('-') + 1);  // HalvarenJournal-Outcomes
            sheets[name] = ReadCsv(FileContents(entry.path()));
        }
        return sheets;
    }

    int conversions_ = 0;
};

// Each pack: a goal with boost, then a miss, in runs of two.
const char* const kPacks[] = {
    "=SUM(1;2)", "'quoted", "<b>bold</b> & co",  "\xC3\x86r\xC3\xB8 caf\xC3\xA9",
    "+1-2",      "@home",   "bad \xFF\xC3 bytes"};

std::string Session() {
    std::string script = "hv_plugin_enabled 1\nhv_max_attempts 2\n";
    for (const char* pack : kPacks) {
        script += "sim_training \"" + std::string(pack) + "\" 1\n";
        script += "sim_attempt\nsim_boost 0.5\nsim_goal\nsim_wait 0.2\n";
        script += "sim_attempt\nsim_explode\nsim_wait 0.2\n";
    }
    return script + "halvaren_export\n";
}

TEST_F(ExportInLibreOffice, TypedCellsAndNamesAsTextInEnglishAndGerman) {
    const ProcessResult played = RunSandboxScript(folder_, Session());
    ASSERT_EQ(played.status, 0) << played.err;
    EXPECT_THAT(played.Tagged("log"),
                Contains("Journal exported to spreadsheet: " + Workbook().string()));
    const std::string replaced = "bad \xEF\xBF\xBD\xEF\xBF\xBD bytes";
    std::vector<std::string> names(std::begin(kPacks), std::end(kPacks));
    names.back() = replaced;

    // The journal's own lines, to compare with: its times, and the boost of each goal.
    std::vector<std::string> times;
    std::vector<std::string> boosts;
    {
        std::ifstream journal(Journal(), std::ios::binary);
        std::string line;
        std::getline(journal, line);  // the header
        while (std::getline(journal, line)) {
            times.push_back(line.substr(0, 20));
            boosts.push_back(line.substr(line.rfind(',') + 1, line.size() - line.rfind(',') - 2));
        }
    }
    ASSERT_EQ(times.size(), 2 * names.size());
    ASSERT_EQ(boosts[0], "16.666664");

    for (const auto& [locale, decimal] :
         {std::pair<std::string, char>{"en_US.UTF-8", '.'}, {"de_DE.UTF-8", ','}}) {
        SCOPED_TRACE(locale);
        std::map<std::string, Rows> sheets = Convert(locale, true);
        const Rows& outcomes = sheets["Outcomes"];
        ASSERT_EQ(outcomes.size(), 1 + 2 * names.size());
        EXPECT_THAT(outcomes[0], ElementsAre("Time (UTC)", "Pack", "Shot", "Attempt", "Run length",
                                             "Result", "Boost"));
        std::string goal_boost = "16.67";
        std::string no_boost = "0.00";
        goal_boost[2] = no_boost[1] = decimal;
        for (std::size_t i = 0; i < names.size(); ++i) {
            SCOPED_TRACE(names[i]);
            EXPECT_THAT(outcomes[1 + 2 * i], ElementsAre(AsShown(times[2 * i]), names[i], "1", "1",
                                                         "2", "goal", goal_boost));
            EXPECT_THAT(outcomes[2 + 2 * i], ElementsAre(AsShown(times[2 * i + 1]), names[i], "1",
                                                         "2", "2", "miss", no_boost));
        }
        std::string half = "50.0%";
        half[2] = decimal;
        const Rows& runs = sheets["Runs"];
        ASSERT_EQ(runs.size(), 1 + names.size());
        for (std::size_t i = 1; i < runs.size(); ++i) {
            EXPECT_EQ(runs[i][1], "1");
            EXPECT_EQ(runs[i][6], half);
        }
        std::vector<std::string> run_packs;
        for (std::size_t i = 1; i < runs.size(); ++i) run_packs.push_back(runs[i][0]);
        EXPECT_THAT(run_packs, UnorderedElementsAreArray(names));
        EXPECT_EQ(runs[1][3].size(), AsShown(times[0]).size());
        EXPECT_EQ(sheets["Shots"].size(), 1 + names.size());
    }

    // Plain values: the boost as many decimals as the journal has.
    std::map<std::string, Rows> plain = Convert("en_US.UTF-8", false);
    EXPECT_EQ(plain["Outcomes"][1][6], "16.666664");
}

// One line of the journal, as the plugin writes it.
std::string JournalLine(std::int64_t time, std::string_view pack, int shot, int attempt, int length,
                        bool goal, double boost) {
    const std::time_t seconds = static_cast<std::time_t>(time);
    std::tm utc{};
    gmtime_r(&seconds, &utc);
    char when[32];
    std::strftime(when, sizeof when, "%Y-%m-%dT%H:%M:%SZ", &utc);
    std::string field(pack);
    if (field.find_first_of("=+-@'") == 0) field = "'" + field;
    if (field.find_first_of(",\"") != std::string::npos) {
        std::string quoted = "\"";
        for (const char c : field) quoted += c == '"' ? std::string("\"\"") : std::string(1, c);
        field = quoted + "\"";
    }
    char rest[96];
    std::snprintf(rest, sizeof rest, ",%d,%d,%d,%s,%.6f\r\n", shot, attempt, length,
                  goal ? "goal" : "miss", boost);
    return when + ("," + field) + rest;
}

TEST_F(ExportInLibreOffice, AThousandOutcomesRoundTripValueByValue) {
    const char* const packs[] = {"Aerial Basics", "Saves, \"hard\" ones", "-minus", "Ærø"};
    struct Outcome {
        std::int64_t time;
        std::string pack;
        int shot;
        int attempt;
        bool goal;
        double boost;
    };
    std::vector<Outcome> written;
    std::string journal = "\xEF\xBB\xBFtime_utc,pack,shot,attempt,run_length,result,boost\r\n";
    for (int i = 0; i < 1000; ++i) {
        const Outcome outcome{1797240605 + 37 * i, packs[(i / 50) % 4],
                              (i / 10) % 7 + 1,    i % 10 + 1,
                              i % 3 != 0,          (i * 1234567 % 10000000) / 1e6};
        written.push_back(outcome);
        journal += JournalLine(outcome.time, outcome.pack, outcome.shot, outcome.attempt, 10,
                               outcome.goal, outcome.boost);
    }
    fs::create_directories(Journal().parent_path());
    std::ofstream(Journal(), std::ios::binary) << journal;
    const ProcessResult exported = RunSandboxScript(folder_, "halvaren_export\n");
    ASSERT_EQ(exported.status, 0) << exported.err;

    std::map<std::string, Rows> sheets = Convert("en_US.UTF-8", false);
    const Rows& rows = sheets["Outcomes"];
    ASSERT_EQ(rows.size(), written.size() + 1);
    for (std::size_t i = 0; i < written.size(); ++i) {
        const Outcome& outcome = written[i];
        const std::vector<std::string>& row = rows[i + 1];
        SCOPED_TRACE(i);
        ASSERT_EQ(row.size(), 7u);
        const std::string line = JournalLine(outcome.time, outcome.pack, 0, 0, 0, false, 0);
        EXPECT_EQ(row[0], AsShown(line));
        EXPECT_EQ(row[1], outcome.pack);
        EXPECT_EQ(row[2], std::to_string(outcome.shot));
        EXPECT_EQ(row[3], std::to_string(outcome.attempt));
        EXPECT_EQ(row[4], "10");
        EXPECT_EQ(row[5], outcome.goal ? "goal" : "miss");
        char boost[32];
        std::snprintf(boost, sizeof boost, "%.6f", outcome.boost);
        EXPECT_EQ(Number(row[6]), Number(boost));
    }
    // 1000 outcomes, runs of ten: each block of ten on one shot is one complete run.
    EXPECT_EQ(sheets["Runs"].size(), 100u + 1);
}

}  // namespace

#endif  // !_WIN32
