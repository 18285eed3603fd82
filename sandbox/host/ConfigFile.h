#pragma once
// cfg/config.cfg: the console variables the host keeps between runs, one a line as
//     NAME "VALUE"
// with '\' and '"' in the value escaped by a backslash, line breaks as \n and \r.
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <string_view>

namespace sandbox {

using ConfigValues = std::map<std::string, std::string>;

std::string FormatConfigText(const ConfigValues& values);
// Lines that are not NAME "VALUE" are skipped; a later line of a name wins.
ConfigValues ParseConfigText(std::string_view text);

// Empty values when the file does not exist; nullopt when it exists but cannot be read.
std::optional<ConfigValues> ReadConfigFile(const std::filesystem::path& file);
// Writes beside the file and renames into place, so a failed write leaves the old file whole.
// Creates the folder. False, with the reason in `error`, when it cannot.
bool WriteConfigFile(const std::filesystem::path& file, const ConfigValues& values,
                     std::string& error);

}  // namespace sandbox
