#pragma once
// The files inside a ZIP archive (an .xlsx workbook is one), read from its central directory and
// inflated with zlib, written apart from the export's own code: to look at what a workbook holds.
#include <map>
#include <optional>
#include <string>
#include <string_view>

// Name -> content of every stored or deflated file; nothing when `archive` is no ZIP archive.
std::optional<std::map<std::string, std::string>> ReadZipEntries(std::string_view archive);
