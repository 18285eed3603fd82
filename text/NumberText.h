#pragma once
// Numbers as the log lines and the stats file write them, whatever the process locale.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// Plain signed decimal: a minus sign for negatives, no leading zeros, spaces or grouping.
void AppendInt(std::string& out, std::int64_t value);

// printf's "%f" of the value widened to double: six decimals, "." as the point, "inf" for
// positive infinity, every digit of large values (FLT_MAX has 39 before the point).
void AppendFixed6(std::string& out, float value);

// printf's "%.1f" of the value widened to double, with "." as the point: a percentage in a log
// line.
void AppendFixed1(std::string& out, float value);

// "%.1f" of the value itself (no narrowing to float) and a percent sign: "66.7%" in the report.
void AppendPercent(std::string& out, double percent);

// A count and the noun that agrees with it: "1 attempt", "0 attempts", "2 attempts".
void AppendCount(std::string& out, std::int64_t count, std::string_view one, std::string_view many);

// Numbers after the noun that agrees with them: "shot 1", "shots 1 and 2", "shots 1, 2 and 5".
void AppendNumbered(std::string& out, std::string_view one, std::string_view many,
                    const std::vector<std::int64_t>& numbers);
