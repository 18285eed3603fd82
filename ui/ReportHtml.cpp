/*
 * Builds the report page in one string that each helper appends to. The packs are first put in
 * order as entries that point into the input; the contents list and the sections then walk that
 * same list, so that links and anchors agree. Within a section the shots of the stats file and of
 * the journal are merged, and both the shot table and the charts go through the merged table. The
 * calendar and the sessions need the journal and are left out for a pack without it. Either source
 * may be null, and a figure that is not known becomes a dash.
 */
#include "ui/ReportHtml.h"

#include <algorithm>
#include <set>
#include <string_view>

#include "stats/ShotNumber.h"
#include "ui/DerivedFigures.h"
#include "ui/HtmlText.h"
#include "ui/PracticeGuidance.h"
#include "ui/ReportParts.h"

namespace {

constexpr std::size_t kShotsToPractise = 3;    // as the page's "Practise next:"
constexpr std::size_t kSessionsListed = 20;    // the newest; older ones are summed up in one line
constexpr std::string_view kNone = "&#8212;";  // an em dash: no figure

// The page allows nothing from outside it: no script, no fetch, no font, no image from anywhere.
constexpr std::string_view kHead = R"(<!DOCTYPE html>
<html lang="en">
<head>
<meta charset="utf-8">
<meta http-equiv="Content-Security-Policy" content="default-src 'none'; style-src 'unsafe-inline'">
<meta name="color-scheme" content="light dark">
<meta name="viewport" content="width=device-width, initial-scale=1">
<title>Halvaren progress report</title>
<style>
:root{--fg:#1d2330;--muted:#5b6476;--bg:#fff;--panel:#f3f5f9;--line:#d5dae3;--run:#2a62c9;
--target:#c2410c;--l1:#c6e4d0;--l2:#8fcca4;--l3:#4fa872;--l4:#22773f;--next:#fff4d6}
@media (prefers-color-scheme:dark){:root{--fg:#e4e8f0;--muted:#a3abbb;--bg:#14171d;
--panel:#1e232c;--line:#394150;--run:#7aa7ff;--target:#fb923c;--l1:#1f4a2f;--l2:#2d6e45;
--l3:#3f9a60;--l4:#63c987;--next:#3a3220}}
body{font:15px/1.45 system-ui,sans-serif;color:var(--fg);background:var(--bg);margin:0 auto;
max-width:70rem;padding:1rem 1.5rem}
h1{margin:.2em 0}h2{margin:1.6em 0 .3em;border-bottom:2px solid var(--line)}h3{margin:1.1em 0 .3em}
.note,.meta{color:var(--muted)}
table{border-collapse:collapse;margin:.3em 0}th,td{padding:.25em .7em;border-bottom:1px solid var(--line);
text-align:right}th:first-child,td:first-child{text-align:left}thead th{background:var(--panel)}
tr.next td{background:var(--next)}
.charts{display:grid;grid-template-columns:repeat(auto-fill,minmax(24rem,1fr));gap:.8rem}
figure{margin:0;padding:.4rem;background:var(--panel);border-radius:6px;break-inside:avoid}
figcaption{font-weight:600}
svg{display:block;width:100%;height:auto}svg.calendar{max-width:52rem}
svg text{fill:var(--muted);font-size:30px}svg.calendar text{font-size:10px}
.grid{stroke:var(--line);stroke-width:1}
.target{stroke:var(--target);stroke-width:3;stroke-dasharray:12 8}.target-label{fill:var(--target)}
.runs circle{fill:var(--run);r:6px}
.empty-days{fill:var(--panel)}.day{rx:2px}
.l1{fill:var(--l1)}.l2{fill:var(--l2)}.l3{fill:var(--l3)}.l4{fill:var(--l4)}
nav ol{columns:2 18rem}
@media print{body{max-width:none;font-size:11pt}a{color:inherit;text-decoration:none}
section.pack{break-before:page}nav{break-after:page}}
</style>
</head>
<body>
)";

// "1 day", "2 days".
void AppendCount(std::string& out, std::int64_t count, std::string_view thing) {
    // The plural is a plain "s" for any count but 1, so 0 reads "0 days"; a noun with an irregular
    // plural does not fit here.
    AppendNumber(out, count);
    out += ' ';
    out += thing;
    if (count != 1) out += 's';
}

// The shots of a pack: those the stats file holds and those the journal names.
ShotTable PackShots(const ReportPack* journal, const ShotTable* stored) {
    ShotTable shots;
    // Works on a copy, so the caller's table stays as it was. A shot found just in the journal is
    // added with a default record, while try_emplace leaves a record from the stats file
    // untouched. Either pointer may be null; with both null the table is empty.
    if (stored) shots = *stored;
    if (journal)
        for (const auto& [shot, progress] : journal->trends.shots()) shots.try_emplace(shot);
    return shots;
}

// The text goes in as it is, because callers pass entities such as the dash, which escaping would
// spoil. Text from the game must go through AppendHtmlText instead.
void AppendCell(std::string& out, std::string_view text) {
    out += "<td>";
    out += text;
    out += "</td>";
}

// When `known` is false the percentage is ignored and a dash is written, so that a shot without
// runs does not look like one at 0.0%.
void AppendPercentCell(std::string& out, bool known, double percent) {
    out += "<td>";
    if (known)
        AppendPercent(out, percent);
    else
        out += kNone;
    out += "</td>";
}

// The stats file's best run: successes of attempts, and its consistency.
void AppendBestRunCell(std::string& out, const ShotStats& record) {
    out += "<td>";
    // No attempts means that no best run was recorded; the cell then shows a dash instead of 0/0.
    if (record.lifetime_attempts_at_best > 0) {
        AppendNumber(out, record.lifetime_best_successes);
        out += '/';
        AppendNumber(out, record.lifetime_attempts_at_best);
        out += " (";
        AppendPercent(out, ComputeDerivedFigures(record).best_consistency);
        out += ')';
    } else {
        out += kNone;
    }
    out += "</td>";
}

// A goal without boost is a least boost of 0.0; only the sentinels mean no goal.
void AppendLeastBoostCell(std::string& out, const ShotStats& record) {
    const float least = record.lifetime_best_min_boost;
    out += "<td>";
    // A negative value or one that reaches kNewRecordMinBoost counts as no goal and gives the
    // dash.
    if (least >= 0.0f && least < kNewRecordMinBoost) {
        AppendPercent(out, least);
        out.pop_back();  // boost is no percentage: the figure alone, one decimal
    } else {
        out += kNone;
    }
    out += "</td>";
}

void AppendTargetCell(std::string& out, const ShotProgress* progress, std::int32_t target) {
    // "not met" is kept for a shot that has a run to judge. Without a target, without progress or
    // without a run in the list, the cell is a dash.
    if (target <= 0 || progress == nullptr || progress->consistencies.empty())
        return AppendCell(out, kNone);
    // The successes and attempts of the last run are handed over as counts, not as the percentage
    // rounded for display.
    AppendCell(out, MeetsTarget(progress->last_run_successes, progress->last_run_attempts, target)
                        ? "met"
                        : "not met");
}

void AppendShotTable(std::string& out, const ShotTable& shots, const ProgressTrends& trends,
                     std::int32_t target) {
    // The choice is made once for the pack and kept as a set of shot indexes. The rows below can
    // then stay in the table's own order and each just look up whether it is marked.
    std::set<std::int32_t> next;
    for (const ShotToPractise& shot : ShotsToPractise(shots, trends, kShotsToPractise))
        next.insert(shot.shot_index);
    out +=
        "<table class=\"shots\"><thead><tr><th>Shot</th><th>Runs</th><th>Last run</th>"
        "<th>Mean of last 10</th><th>Best run</th><th>Least boost</th><th>Target</th>"
        "<th>Streak (best)</th><th>Practise next</th></tr></thead><tbody>";
    for (const auto& [shot, record] : shots) {
        const auto found = trends.shots().find(shot);
        const ShotProgress* progress = found == trends.shots().end() ? nullptr : &found->second;
        // A shot the journal has no entry for gets a default summary. Its run count of zero turns
        // both percentage cells into dashes, and the null progress pointer gives a streak of 0
        // (0).
        const ProgressSummary summary = progress ? SummarizeProgress(*progress) : ProgressSummary{};
        const bool practise = next.count(shot) != 0;
        out += practise ? "<tr class=\"next\"><td>" : "<tr><td>";
        AppendNumber(out, ShotNumber(shot));
        out += "</td><td>";
        AppendNumber(out, static_cast<std::int64_t>(summary.runs));
        out += "</td>";
        AppendPercentCell(out, summary.runs > 0, summary.last);
        AppendPercentCell(out, summary.runs > 0, summary.mean_of_last_ten);
        AppendBestRunCell(out, record);
        AppendLeastBoostCell(out, record);
        AppendTargetCell(out, progress, target);
        out += "<td>";
        AppendNumber(out, progress ? progress->streak : 0);
        out += " (";
        AppendNumber(out, progress ? progress->best_streak : 0);
        out += ")</td>";
        AppendCell(out, practise ? "&#9650; next" : "");
        out += "</tr>";
    }
    out += "</tbody></table>";
}

void AppendCharts(std::string& out, const ShotTable& shots, const ReportPack* journal,
                  std::int32_t target) {
    // Empty lists that the pointers below start at, so that a shot without journal data needs no
    // null check and still gets a figure, with "0 runs" and an empty chart. They are static
    // because the pointers refer to them.
    static const std::vector<float> kNoRuns;
    static const std::vector<std::int64_t> kNoTimes;
    out += "<h3>Consistency of each run</h3><div class=\"charts\">";
    for (const auto& [shot, record] : shots) {
        const std::vector<float>* runs = &kNoRuns;
        const std::vector<std::int64_t>* times = &kNoTimes;
        if (journal) {
            // Runs and times live in two separate maps, and either may lack the shot.
            // AppendRunChart then sees lists of different lengths and draws no points, while the
            // caption still counts the runs.
            const auto progress = journal->trends.shots().find(shot);
            const auto run_times = journal->run_times.find(shot);
            if (progress != journal->trends.shots().end()) runs = &progress->second.consistencies;
            if (run_times != journal->run_times.end()) times = &run_times->second;
        }
        out += "<figure class=\"shot-chart\"><figcaption>Shot ";
        AppendNumber(out, ShotNumber(shot));
        out += ": ";
        AppendCount(out, static_cast<std::int64_t>(runs->size()), "run");
        out += "</figcaption>";
        AppendRunChart(out, *runs, *times, target);
        out += "</figure>";
    }
    out += "</div>";
}

void AppendSessionRow(std::string& out, const ReportSession& session) {
    out += "<tr><td>";
    AppendDate(out, session.start);
    out += "</td><td>";
    AppendClock(out, session.start);
    out += "&#8211;";
    AppendClock(out, session.end);
    out += "</td><td>";
    AppendNumber(out, session.attempts);
    out += "</td><td>";
    AppendNumber(out, session.goals);
    out += "</td>";
    // The rate is always written as known, so a session must hold at least one attempt for the
    // division to mean something. Converting to double first keeps the fraction: 3 goals of 8
    // attempts give 37.5%.
    AppendPercentCell(
        out, true,
        100.0 * static_cast<double>(session.goals) / static_cast<double>(session.attempts));
    out += "</tr>";
}

void AppendSessions(std::string& out, const std::vector<ReportSession>& sessions) {
    out +=
        "<h3>Sessions</h3><table class=\"sessions\"><thead><tr><th>Day</th><th>Time (UTC)</th>"
        "<th>Attempts</th><th>Goals</th><th>Rate</th></tr></thead><tbody>";
    // The sessions come oldest first, so the table reads them from the back. With 23 sessions it
    // shows indexes 22 down to 3, and the note below covers the remaining three.
    const std::size_t listed = std::min(sessions.size(), kSessionsListed);
    for (auto at = sessions.rbegin(); at != sessions.rbegin() + static_cast<std::ptrdiff_t>(listed);
         ++at)
        AppendSessionRow(out, *at);
    out += "</tbody></table>";
    if (listed == sessions.size()) return;
    std::int64_t attempts = 0;
    // Adds up the sessions at the front that were not listed: with 23 sessions and 20 listed, i
    // runs from 0 to 2.
    for (std::size_t i = 0; i + listed < sessions.size(); ++i) attempts += sessions[i].attempts;
    out += "<p class=\"note\">And ";
    AppendNumber(out, static_cast<std::int64_t>(sessions.size() - listed));
    out += " earlier sessions, ";
    AppendNumber(out, attempts);
    out += " attempts.</p>";
}

// Writes one pack's part of the page. `number` becomes the anchor "pack-N" and must be the
// position used by AppendContents, or the links lead to the wrong pack. `journal` and `stored` may
// each be null: without a journal the text says so, and the tables show what the stats file holds.
void AppendPackSection(std::string& out, std::size_t number, std::string_view name,
                       const ReportPack* journal, const ShotTable* stored, std::int32_t target) {
    out += "<section class=\"pack\" id=\"pack-";
    AppendNumber(out, static_cast<std::int64_t>(number));
    out += "\"><h2>";
    AppendHtmlText(out, name);
    out += "</h2><p class=\"meta\">";
    if (journal) {
        // Attempts are summed over the pack's complete session list, also those too old to be
        // listed in the table below. The number of days comes from the calendar's map, which has
        // one entry a day.
        std::int64_t outcomes = 0;
        for (const ReportSession& session : journal->sessions) outcomes += session.attempts;
        out += "Last practised ";
        AppendDate(out, journal->last_time);
        out += "; ";
        AppendCount(out, outcomes, "attempt");
        out += " on ";
        AppendCount(out, static_cast<std::int64_t>(journal->outcomes_by_day.size()), "day");
        out += ", in ";
        AppendCount(out, static_cast<std::int64_t>(journal->sessions.size()), "session");
        out += '.';
    } else {
        out += "Not in the practice journal: the bests from the stats file only.";
    }
    out += "</p><h3>Shots</h3>";
    const ShotTable shots = PackShots(journal, stored);
    // Stands in for the trends of a pack without a journal, so that the shot table can take a
    // reference and simply finds no progress for its shots.
    static const ProgressTrends kNoTrends;
    AppendShotTable(out, shots, journal ? journal->trends : kNoTrends, target);
    AppendCharts(out, shots, journal, target);
    if (journal) {
        out += "<h3>Practice days</h3>";
        AppendPracticeCalendar(out, *journal);
        AppendSessions(out, journal->sessions);
    }
    out += "</section>\n";
}

// A pack's name and where its data lies. Nothing is owned: the name and the pointers refer into
// the report's input, which must outlive the entry. `journal` or `stored` may be null, but
// PacksInOrder makes no entry where both are.
struct PackEntry {
    std::string_view name;
    const ReportPack* journal;
    const ShotTable* stored;
};

// The journal's packs, newest first, then those only the stats file has, by name.
std::vector<PackEntry> PacksInOrder(const ReportInput& input) {
    std::vector<PackEntry> packs;
    // Finds a pack in the stats file by name; null when there is no stats file or it does not know
    // the pack.
    const auto stored = [&](std::string_view name) -> const ShotTable* {
        if (!input.store) return nullptr;
        const auto at = input.store->find(std::string(name));
        return at == input.store->end() ? nullptr : &at->second;
    };
    if (input.journal)
        for (const ReportPack* pack : input.journal->NewestFirst())
            packs.push_back({pack->name, pack, stored(pack->name)});
    // Adds a pack from the stats file just when the journal does not have it, since the loop above
    // has already joined the two for the others. Without this check such a pack would appear
    // twice. The order by name is that of the store's own iteration.
    if (input.store)
        for (const auto& [name, shots] : *input.store)
            if (!input.journal || !input.journal->Find(name))
                packs.push_back({name, nullptr, &shots});
    return packs;
}

void AppendContents(std::string& out, const std::vector<PackEntry>& packs) {
    out += "<nav><h2>Contents</h2><ol>";
    for (std::size_t i = 0; i < packs.size(); ++i) {
        out += "<li><a href=\"#pack-";
        // Positions count from 1, as in the loop of BuildProgressReport that numbers the sections.
        // Using a number for the link avoids turning a pack's name into an id, where spaces or
        // repeated names would be trouble.
        AppendNumber(out, static_cast<std::int64_t>(i + 1));
        out += "\">";
        AppendHtmlText(out, packs[i].name);
        out += "</a>";
        // The date of the last practice comes from the journal, so a pack known just from the
        // stats file is listed without one.
        if (packs[i].journal) {
            out += " <span class=\"note\">";
            AppendDate(out, packs[i].journal->last_time);
            out += "</span>";
        }
        out += "</li>";
    }
    out += "</ol></nav>\n";
}

}  // namespace

// Writes the head, the header, the contents and then the sections, in the order they stand on the
// page. The result is a complete document for any input: with both sources null there are no
// packs, and a sentence takes the place of the contents.
std::string BuildProgressReport(const ReportInput& input) {
    std::string out(kHead);
    const std::vector<PackEntry> packs = PacksInOrder(input);
    out += "<header><h1>Halvaren progress report</h1><p class=\"meta\">Written ";
    AppendDate(out, input.written_at);
    out += ' ';
    AppendClock(out, input.written_at);
    out += " UTC. ";
    if (input.target_percent > 0) {
        out += "Target consistency ";
        AppendNumber(out, input.target_percent);
        out += "%.";
    } else {
        out += "No target consistency set.";
    }
    out += "</p></header>\n";
    if (packs.empty())
        out +=
            "<p>No practice recorded yet: play a training pack with the practice journal on.</p>";
    else
        AppendContents(out, packs);
    // Walks the same list in the same order as the contents did; i + 1 has to match the number
    // given there.
    for (std::size_t i = 0; i < packs.size(); ++i)
        AppendPackSection(out, i + 1, packs[i].name, packs[i].journal, packs[i].stored,
                          input.target_percent);
    out += "</body>\n</html>\n";
    return out;
}
