#pragma once
// Numbers as the log lines and the stats file write them, whatever the process locale.
#include <cstdint>
#include <string>

// Plain signed decimal: a minus sign for negatives, no leading zeros, spaces or grouping.
void AppendInt(std::string& out, std::int64_t value);

// printf's "%f" of the value widened to double: six decimals, "." as the point, "inf" for
// positive infinity, every digit of large values (FLT_MAX has 39 before the point).
void AppendFixed6(std::string& out, float value);

// printf's "%.1f" of the value widened to double, with "." as the point: a percentage in a log
// line.
void AppendFixed1(std::string& out, float value);
