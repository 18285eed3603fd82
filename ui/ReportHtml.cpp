/*
 * Builds the progress report as one HTML string with its style sheet inside. BuildProgressReport
 * merges the packs of the journal and the stats file into one ordered list, writes the header and
 * the contents, then has each pack's section built in a string of its own and joins them in list
 * order. The sections share nothing but constant input, so a task runner may build them in any
 * sequence. The Append functions add to the end of the text they are given, and some trim what was
 * just added, so the order of their calls is the order of the page.
 */
#include "ui/ReportHtml.h"

#include <algorithm>
#include <cmath>
#include <iterator>
#include <map>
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
constexpr std::size_t kPeriodsListed = 12;     // weeks or months, the newest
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
--target:#c2410c;--l0:#e6e9ef;--l1:#c6e4d0;--l2:#8fcca4;--l3:#4fa872;--l4:#22773f;--next:#fff4d6}
@media (prefers-color-scheme:dark){:root{--fg:#e4e8f0;--muted:#a3abbb;--bg:#14171d;
--panel:#1e232c;--line:#394150;--run:#7aa7ff;--target:#fb923c;--l0:#262c36;--l1:#1f4a2f;
--l2:#2d6e45;--l3:#3f9a60;--l4:#63c987;--next:#3a3220}}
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
svg{display:block;width:100%;height:auto}svg.calendar{width:auto;max-width:100%;margin:.3em 0}
svg text{fill:var(--muted);font-size:26px}svg.calendar text{font-size:10px}
svg text.month{fill:var(--fg);font-weight:600}
.grid{stroke:var(--line);stroke-width:1}
.target{stroke:var(--target);stroke-width:3;stroke-dasharray:12 8}
svg .target-label{fill:var(--target)}
.run-line{fill:none;stroke:var(--run);stroke-width:2.5;stroke-linejoin:round;opacity:.6}
.runs circle{fill:var(--run);r:6px}.runs.dense circle{r:3px}
.day{rx:2px}.l0{fill:var(--l0)}
.l1{fill:var(--l1)}.l2{fill:var(--l2)}.l3{fill:var(--l3)}.l4{fill:var(--l4)}
.legend{margin:0 0 .6em}.key{display:inline-block;width:.8em;height:.8em;border-radius:2px;
vertical-align:-.1em;margin-right:2px}.key.l1{background:var(--l1)}.key.l2{background:var(--l2)}
.key.l3{background:var(--l3)}.key.l4{background:var(--l4)}
.periods{display:flex;flex-wrap:wrap;gap:0 2.5rem}
nav ol{columns:2 18rem}
@media print{body{max-width:none;font-size:11pt}a{color:inherit;text-decoration:none}
section.pack{break-before:page}nav{break-after:page}}
</style>
</head>
<body>
)";

// The text is written as it stands, which is what lets entities such as kNone work; the callers
// here pass fixed markup.
void AppendCell(std::string& out, std::string_view text) {
    out += "<td>";
    out += text;
    out += "</td>";
}

// The flag, not the value, decides whether there is a figure, so a real 0% is printed and stays
// distinct from the dash.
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
    // The attempts decide whether there is a best run, not the successes: a best of 0 out of 10 is
    // still shown as 0/10.
    if (record.lifetime_attempts_at_best > 0) {
        AppendInt(out, record.lifetime_best_successes);
        out += '/';
        AppendInt(out, record.lifetime_attempts_at_best);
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
    if (least >= 0.0f && least < kNewRecordMinBoost) {
        AppendPercent(out, least);
        out.pop_back();  // boost is no percentage: the figure alone, one decimal
    } else {
        out += kNone;
    }
    out += "</td>";
}

void AppendTargetCell(std::string& out, const ShotProgress* progress, std::int32_t target) {
    // Without a target, or without a complete run to hold against it, the cell shows the dash
    // rather than "not met".
    if (target <= 0 || progress == nullptr || progress->consistencies.empty())
        return AppendCell(out, kNone);
    // Judged from the counts of the last run and not from its rounded percentage, so 7 of 10 meets
    // a target of 70.
    AppendCell(out, MeetsTarget(progress->last_run_successes, progress->last_run_attempts, target)
                        ? "met"
                        : "not met");
}

// Of the page's weakest shots, those that need the work: without a complete run, or short of
// the target by their last run, or (with no target) below the pack's strongest shot; so that a
// pack of a few shots does not have every one marked.
std::vector<ShotToPractise> ShotsNeedingWork(const ShotTable& shots, const ProgressTrends& trends,
                                             std::int32_t target) {
    float strongest = 0.0f;
    // The strongest mean is sought among the shots of this table that have a complete run; it
    // stays at 0.0 when there are none.
    for (const auto& [shot, progress] : trends.shots())
        if (shots.count(shot) != 0 && !progress.consistencies.empty())
            strongest = std::max(strongest, SummarizeProgress(progress).mean_of_last_ten);
    std::vector<ShotToPractise> named;
    // At most kShotsToPractise candidates come back, the weakest first, and the loop can only drop
    // some of them, so the result keeps that order.
    for (const ShotToPractise& shot : ShotsToPractise(shots, trends, kShotsToPractise)) {
        // A shot without a complete run needs work whatever the target, and neither branch below
        // touches it.
        bool needs_work = !shot.completed;
        if (shot.completed && target > 0) {
            // at() finds the shot because a completed one has its runs in these same trends.
            const ShotProgress& progress = trends.shots().at(shot.shot_index);
            needs_work =
                !MeetsTarget(progress.last_run_successes, progress.last_run_attempts, target);
        } else if (shot.completed) {
            // The comparison is strict, so shots level with the strongest are left out: with means
            // of 40, 60 and 60 and no target, only the shot at 40 is named.
            needs_work = shot.mean_of_last_ten < strongest;
        }
        if (needs_work) named.push_back(shot);
    }
    return named;
}

// The guidance the table's marks follow: "Practise next: shot 3 (no complete run yet), ...".
void AppendGuidance(std::string& out, const std::vector<ShotToPractise>& next,
                    std::int32_t target) {
    out += "<p class=\"guidance\">";
    if (next.empty()) {
        // The wording follows the test that ShotsNeedingWork applied: against the target when
        // there is one, against the strongest shot otherwise.
        out += target > 0 ? "Nothing to practise next: every shot met the target with its last run."
                          : "Nothing to practise next: no shot falls behind the others.";
        out += "</p>";
        return;
    }
    out += "Practise next: ";
    for (std::size_t i = 0; i < next.size(); ++i) {
        if (i > 0) out += ", ";
        out += "shot ";
        AppendInt(out, ShotNumber(next[i].shot_index));
        // mean_of_last_ten holds a figure only for a completed shot; for the others it is the
        // initial 0.0, which would read as a real mean.
        if (next[i].completed) {
            out += " (mean of last 10 ";
            AppendPercent(out, next[i].mean_of_last_ten);
            out += ')';
        } else {
            out += " (no complete run yet)";
        }
    }
    out += ".</p>";
}

void AppendShotTable(std::string& out, const ShotTable& shots, const ProgressTrends& trends,
                     std::int32_t target) {
    // The sentence above the table and the marks in its rows are both taken from this list, so
    // they name the same shots.
    const std::vector<ShotToPractise> needing_work = ShotsNeedingWork(shots, trends, target);
    AppendGuidance(out, needing_work, target);
    // The list is ordered by weakness while the rows go by shot, so the indexes are put in a set
    // for the lookup in each row.
    std::set<std::int32_t> next;
    for (const ShotToPractise& shot : needing_work) next.insert(shot.shot_index);
    out +=
        "<table class=\"shots\"><thead><tr><th>Shot</th><th>Runs</th><th>Last run</th>"
        "<th>Mean of last 10</th><th>Best run</th><th>Least boost</th><th>Target</th>"
        "<th>Streak (best)</th><th>Practise next</th></tr></thead><tbody>";
    for (const auto& [shot, record] : shots) {
        const auto found = trends.shots().find(shot);
        // A shot that only the stats file holds has no trends: progress is then null, the summary
        // keeps its zeros, and a run count of 0 turns the percentage cells into dashes.
        const ShotProgress* progress = found == trends.shots().end() ? nullptr : &found->second;
        const ProgressSummary summary = progress ? SummarizeProgress(*progress) : ProgressSummary{};
        const bool practise = next.count(shot) != 0;
        out += practise ? "<tr class=\"next\"><td>" : "<tr><td>";
        AppendInt(out, ShotNumber(shot));
        out += "</td><td>";
        AppendInt(out, static_cast<std::int64_t>(summary.runs));
        out += "</td>";
        AppendPercentCell(out, summary.runs > 0, summary.last);
        AppendPercentCell(out, summary.runs > 0, summary.mean_of_last_ten);
        // This cell and the next come from the stats file's record, the others in the row from the
        // journal's trends, so either half may be blank while the other has figures.
        AppendBestRunCell(out, record);
        AppendLeastBoostCell(out, record);
        AppendTargetCell(out, progress, target);
        out += "<td>";
        AppendInt(out, progress ? progress->streak : 0);
        out += " (";
        AppendInt(out, progress ? progress->best_streak : 0);
        out += ")</td>";
        AppendCell(out, practise ? "&#9650; next" : "");
        out += "</tr>";
    }
    out += "</tbody></table>";
}

// A figure a shot; the chart itself from the second complete run on, as on the settings page.
void AppendCharts(std::string& out, const ShotTable& shots, const ReportPack* journal,
                  std::int32_t target) {
    static const std::vector<float> kNoConsistencies;
    static const std::vector<ReportRun> kNoRuns;
    out += "<h3>Consistency of each run</h3><div class=\"charts\">";
    for (const auto& [shot, record] : shots) {
        const std::vector<float>* consistencies = &kNoConsistencies;
        const std::vector<ReportRun>* runs = &kNoRuns;
        if (journal) {
            const auto progress = journal->trends.shots().find(shot);
            // The consistencies and the runs sit in separate maps, but AddToPack extends both on
            // the same outcome, so entry i of one belongs to entry i of the other. AppendRunChart
            // draws nothing if their lengths differ.
            const auto shot_runs = journal->runs.find(shot);
            if (progress != journal->trends.shots().end())
                consistencies = &progress->second.consistencies;
            if (shot_runs != journal->runs.end()) runs = &shot_runs->second;
        }
        out += "<figure class=\"shot-chart\"><figcaption>Shot ";
        AppendInt(out, ShotNumber(shot));
        out += ": ";
        AppendCount(out, static_cast<std::int64_t>(consistencies->size()), "run", "runs");
        out += "</figcaption>";
        // The same threshold that AppendRunChart tests, so a figure holds either the note or a
        // chart and is not left empty.
        if (consistencies->size() < kRunsForAChart)
            out +=
                "<p class=\"note\">The chart of its runs appears after the second complete "
                "run.</p>";
        else
            AppendRunChart(out, *consistencies, *runs, target);
        out += "</figure>";
    }
    out += "</div>";
}

void AppendSessionRow(std::string& out, const ReportSession& session) {
    out += "<tr><td>";
    // The day is that of the start: a session from 23:50 to 00:20 is listed under the day it
    // began, and its end shows as a time alone.
    AppendDate(out, session.start);
    out += "</td><td>";
    AppendClock(out, session.start);
    out += "&#8211;";
    AppendClock(out, session.end);
    out += "</td><td>";
    AppendInt(out, session.attempts);
    out += "</td><td>";
    AppendInt(out, session.goals);
    out += "</td>";
    // The division has a divisor of at least 1, since FollowSession counts the outcome that opens
    // a session.
    AppendPercentCell(
        out, true,
        100.0 * static_cast<double>(session.goals) / static_cast<double>(session.attempts));
    out += "</tr>";
}

void AppendSessions(std::string& out, const std::vector<ReportSession>& sessions) {
    out +=
        "<h3>Sessions</h3><table class=\"sessions\"><thead><tr><th>Day</th><th>Time (UTC)</th>"
        "<th>Attempts</th><th>Goals</th><th>Rate</th></tr></thead><tbody>";
    // Sessions are stored oldest first, so the rows are read from the back. With 23 sessions, the
    // rows show indexes 22 down to 3 and the loop after the table sums 0 to 2.
    const std::size_t listed = std::min(sessions.size(), kSessionsListed);
    for (auto at = sessions.rbegin(); at != sessions.rbegin() + static_cast<std::ptrdiff_t>(listed);
         ++at)
        AppendSessionRow(out, *at);
    out += "</tbody></table>";
    if (listed == sessions.size()) return;
    std::int64_t attempts = 0;
    // Adding listed to i, rather than subtracting it from the size, keeps the unsigned arithmetic
    // from wrapping.
    for (std::size_t i = 0; i + listed < sessions.size(); ++i) attempts += sessions[i].attempts;
    out += "<p class=\"note\">And ";
    AppendInt(out, static_cast<std::int64_t>(sessions.size() - listed));
    out += " earlier sessions, ";
    AppendInt(out, attempts);
    out += " attempts.</p>";
}

// "+12.5 pts": the change of the rate, in percentage points.
void AppendChange(std::string& out, double points) {
    // With one decimal, a change this small would print as 0.0, so it is made exactly zero and
    // takes the plus sign: -0.04 becomes "+0.0 pts".
    if (points > -0.05 && points < 0.05) points = 0.0;  // no "-0.0"
    out += points < 0 ? "&#8722;" : "+";
    // The sign is already written as an entity, so the figure goes in without one; the percent
    // sign that ends it is then dropped to make room for "pts".
    AppendPercent(out, std::fabs(points));
    out.pop_back();
    out += " pts";
}

// A period comes from at least one practised day, and AddToPack adds one outcome to a day each
// time it touches it, so the divisor is not zero.
double Rate(const ReportPeriod& period) {
    return 100.0 * static_cast<double>(period.goals) / static_cast<double>(period.outcomes);
}

// A table of `periods`, the newest first, each against the one practised before it.
void AppendPeriodTable(std::string& out, std::string_view kind, std::string_view title,
                       const std::map<std::int64_t, ReportPeriod>& periods,
                       void (*append_label)(std::string&, std::int64_t)) {
    out += "<div><h3>";
    out += title;
    out += "</h3><table class=\"";
    out += kind;
    out +=
        "\"><thead><tr><th>From</th><th>Attempts</th><th>Goals</th><th>Rate</th><th>Runs</th>"
        "<th>Best run</th><th>Change</th></tr></thead><tbody>";
    std::size_t listed = 0;
    // The map's keys ascend with time, so walking it backwards lists the newest period first.
    for (auto at = periods.rbegin(); at != periods.rend() && listed < kPeriodsListed;
         ++at, ++listed) {
        const ReportPeriod& period = at->second;
        out += "<tr><td>";
        // The key is a Monday's day number in one table and a month number in the other; the
        // function passed in knows which and writes the date.
        append_label(out, at->first);
        out += "</td><td>";
        AppendInt(out, period.outcomes);
        out += "</td><td>";
        AppendInt(out, period.goals);
        out += "</td>";
        AppendPercentCell(out, true, Rate(period));
        out += "<td>";
        AppendInt(out, period.runs);
        out += "</td>";
        // A period in which no run was completed has a best_run of 0.0, which would look like a
        // run without goals, so the run count decides.
        AppendPercentCell(out, period.runs > 0, period.best_run);
        out += "<td>";
        // On a reverse iterator, next is the older period. It is the previous one with practice,
        // which may lie several weeks or months back. The last row listed still compares with an
        // older period that is not shown, and only the very first period gets the dash.
        const auto before = std::next(at);
        if (before == periods.rend())
            out += kNone;
        else
            AppendChange(out, Rate(period) - Rate(before->second));
        out += "</td></tr>";
    }
    out += "</tbody></table>";
    if (listed < periods.size()) {
        out += "<p class=\"note\">And ";
        AppendInt(out, static_cast<std::int64_t>(periods.size() - listed));
        out += " earlier.</p>";
    }
    out += "</div>";
}

void AppendWeekLabel(std::string& out, std::int64_t monday) {
    AppendDate(out, monday * kSecondsPerDay);
}

void AppendMonthLabel(std::string& out, std::int64_t month) {
    // AppendDate takes seconds, so the month number is turned into its first day and that day into
    // seconds.
    AppendDate(out, FirstDayOfMonth(month) * kSecondsPerDay);
    // Takes off the "-01" of the first day: month 1 is written as "1970-02-01" and left as
    // "1970-02".
    out.resize(out.size() - 3);  // the year and month
}

void AppendPeriods(std::string& out, const ReportPack& journal) {
    out += "<div class=\"periods\">";
    AppendPeriodTable(out, "weeks", "By week", PracticeByWeek(journal), AppendWeekLabel);
    AppendPeriodTable(out, "months", "By month", PracticeByMonth(journal), AppendMonthLabel);
    out += "</div>";
}

// Either source may be null. Without the journal the section still has its table and figures,
// filled from the stats file, but none of the parts that need days or sessions.
void AppendPackSection(std::string& out, std::size_t number, std::string_view name,
                       const ReportPack* journal, const ShotTable* stored, std::int32_t target) {
    out += "<section class=\"pack\" id=\"pack-";
    AppendInt(out, static_cast<std::int64_t>(number));
    out += "\"><h2>";
    // The name is data and goes through AppendHtmlText, unlike the fixed markup around it.
    AppendHtmlText(out, name);
    out += "</h2><p class=\"meta\">";
    if (journal) {
        // Each outcome is counted in exactly one session, so the sessions add up to all the
        // attempts of the pack.
        std::int64_t outcomes = 0;
        for (const ReportSession& session : journal->sessions) outcomes += session.attempts;
        out += "Last practised ";
        AppendDate(out, journal->last_time);
        out += "; ";
        AppendCount(out, outcomes, "attempt", "attempts");
        out += " on ";
        AppendCount(out, static_cast<std::int64_t>(journal->days.size()), "day", "days");
        out += ", in ";
        AppendCount(out, static_cast<std::int64_t>(journal->sessions.size()), "session",
                    "sessions");
        out += '.';
    } else {
        out += "Not in the practice journal: the bests from the stats file only.";
    }
    out += "</p><h3>Shots</h3>";
    // Table and charts walk this one merged list, so they show the same shots in the same order.
    const ShotTable shots = PackShots(journal, stored);
    // Static, so that it is built once, even when several sections are built at the same time.
    // Both arms of the conditional below are const objects, so the journal's trends are passed by
    // reference and not copied.
    static const ProgressTrends kNoTrends;
    AppendShotTable(out, shots, journal ? journal->trends : kNoTrends, target);
    AppendCharts(out, shots, journal, target);
    if (journal) {
        out += "<h3>Practice days</h3>";
        AppendPracticeCalendar(out, *journal);
        AppendPeriods(out, *journal);
        AppendSessions(out, journal->sessions);
    }
    out += "</section>\n";
}

// One pack with its two sources, of which at least one is set. The name and the pointers refer
// into the ReportInput, so the journal and the store must stay alive and unchanged until the
// report is built.
struct PackEntry {
    std::string_view name;
    const ReportPack* journal;
    const ShotTable* stored;
};

// The journal's packs, newest first, then those only the stats file has, by name.
std::vector<PackEntry> PacksInOrder(const ReportInput& input) {
    std::vector<PackEntry> packs;
    // Returns null both when there is no store and when the store lacks the pack, so the callers
    // need no check of their own.
    const auto stored = [&](std::string_view name) -> const ShotTable* {
        if (!input.store) return nullptr;
        const auto at = input.store->find(std::string(name));
        return at == input.store->end() ? nullptr : &at->second;
    };
    if (input.journal)
        for (const ReportPack* pack : input.journal->NewestFirst())
            packs.push_back({pack->name, pack, stored(pack->name)});
    // A pack that the journal knows was listed above along with its stored shots; skipping it here
    // keeps it from getting two sections.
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
        // The number must match the one BuildProgressReport gives AppendPackSection for the same
        // pack, also its index plus one, or the link leads to another section.
        AppendInt(out, static_cast<std::int64_t>(i + 1));
        out += "\">";
        AppendHtmlText(out, packs[i].name);
        out += "</a>";
        // A pack known from the stats file alone has no time of practice to show.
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

std::string BuildProgressReport(const ReportInput& input, const ReportTaskRunner& run_tasks) {
    std::string out(kHead);
    const std::vector<PackEntry> packs = PacksInOrder(input);
    out += "<header><h1>Halvaren progress report</h1><p class=\"meta\">Written ";
    AppendDate(out, input.written_at);
    out += ' ';
    AppendClock(out, input.written_at);
    out += " UTC. ";
    if (input.target_percent > 0) {
        out += "Target consistency ";
        AppendInt(out, input.target_percent);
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
    // Created at full size before a section is begun: each task writes to its own element, and the
    // vector does not grow and move the strings under it.
    std::vector<std::string> sections(packs.size());
    // Captures by reference, so it must not be called after this function has returned.
    const auto build_section = [&](std::size_t i) {
        AppendPackSection(sections[i], i + 1, packs[i].name, packs[i].journal, packs[i].stored,
                          input.target_percent);
    };
    // Without a runner the sections are built here one by one, with the same result.
    if (run_tasks) {
        // The runner has to call build_section once for each index below packs.size() and return
        // only when all calls are done, as the sections are read right after it.
        run_tasks(packs.size(), build_section);
    } else {
        for (std::size_t i = 0; i < packs.size(); ++i) build_section(i);
    }
    // The total is reserved at once so that joining does not reallocate for each section; the
    // extra 20 bytes cover the 16 characters of the closing tags.
    std::size_t size = out.size();
    for (const std::string& section : sections) size += section.size();
    out.reserve(size + 20);
    for (const std::string& section : sections) out += section;
    out += "</body>\n</html>\n";
    return out;
}
