#pragma once
// The pieces of the progress report's page, for ReportHtml.cpp: the figures as text and the
// charts drawn as SVG (ReportCharts.cpp). Numbers never depend on the process locale.
#include <cstdint>
#include <string>
#include <vector>

#include "ui/ReportAggregation.h"

void AppendNumber(std::string& out, std::int64_t value);
void AppendPercent(std::string& out, double percent);       // 66.7%
void AppendDate(std::string& out, std::int64_t time_utc);   // 2026-12-14
void AppendClock(std::string& out, std::int64_t time_utc);  // 09:30

// Each run's consistency (`consistencies`, at `times`) against time, from 0 to 100%, with the
// target as a line when there is one: one point a run, in <g class="runs">.
void AppendRunChart(std::string& out, const std::vector<float>& consistencies,
                    const std::vector<std::int64_t>& times, std::int32_t target_percent);

// The year up to the pack's last day of practice, a square a day, shaded by the outcomes that
// day; earlier days are counted below it.
void AppendPracticeCalendar(std::string& out, const ReportPack& pack);
