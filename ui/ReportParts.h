#pragma once
// The pieces of the progress report's page, for ReportHtml.cpp: the figures as text and the
// charts drawn as SVG (ReportCharts.cpp). Numbers are written by text/NumberText.h, never by the
// process locale.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "text/NumberText.h"
#include "ui/ReportAggregation.h"

void AppendDate(std::string& out, std::int64_t time_utc);   // 2026-12-14
void AppendClock(std::string& out, std::int64_t time_utc);  // 09:30

inline constexpr std::size_t kRunsForAChart = 2;  // one run makes no line

// Each run's consistency (`consistencies`, of `runs`) from 0 to 100%, the runs placed in their
// order and joined by a line, each point with its date, run and goals in a <title>, the days as
// ticks beneath and the target as a dashed line when there is one. For kRunsForAChart runs or
// more; no label covers a point or reaches past the frame.
void AppendRunChart(std::string& out, const std::vector<float>& consistencies,
                    const std::vector<ReportRun>& runs, std::int32_t target_percent);

// The months practised, newest last and at most kCalendarMonths of them, a square a day shaded
// by the outcomes that day, each with its <title>, the months labelled, a legend beneath; the
// earlier months are summed up in one line.
inline constexpr std::size_t kCalendarMonths = 12;
void AppendPracticeCalendar(std::string& out, const ReportPack& pack);
