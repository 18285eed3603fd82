#pragma once
// A strict reader of RFC 4180 text, written apart from the journal's own code, to check what a
// spreadsheet makes of the journal: records end in CR LF (the last may lack it), fields are
// separated by commas, a quoted field may hold commas, quotes (doubled), CR and LF. Anything
// else (a quote inside an unquoted field, text after a closing quote, a bare CR or LF between
// records, an unclosed quote) is refused.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

using CsvRows = std::vector<std::vector<std::string>>;

// The records of `text`; nothing when the text is not strict RFC 4180.
std::optional<CsvRows> ReadStrictCsv(std::string_view text);
