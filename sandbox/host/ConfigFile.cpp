/*
 * Turns a map of names and values into escaped lines of text and back, and reads or replaces the
 * file that holds them. Saving formats the whole map at once, and loading passes the whole file to
 * the parser. The escaping on one side mirrors the unescaping on the other, so quotes, backslashes
 * and line breaks in a value survive the round trip.
 */
#include "sandbox/host/ConfigFile.h"

#include <fstream>
#include <sstream>
#include <system_error>

namespace sandbox {

namespace {

bool IsNameByte(char c) {
    return c != ' ' && c != '\t' && c != '"' && c != '\r' && c != '\n';
}

// The byte after a backslash: line breaks are written as \n and \r to keep one value a line.
char Unescaped(char c) {
    return c == 'n' ? '\n' : c == 'r' ? '\r' : c;
}

// One NAME "VALUE" line; nullopt when the line is anything else.
std::optional<std::pair<std::string, std::string>> ParseLine(std::string_view line) {
    size_t i = 0;
    while (i < line.size() && IsNameByte(line[i])) ++i;
    std::string name(line.substr(0, i));
    while (i < line.size() && (line[i] == ' ' || line[i] == '\t')) ++i;
    // The blanks before the quote may be missing, because a quote also ends the name: NAME"VALUE"
    // is accepted.
    if (name.empty() || i >= line.size() || line[i] != '"') return std::nullopt;
    std::string value;
    for (++i; i < line.size(); ++i) {
        char c = line[i];
        // The first unescaped quote ends the value and the rest of the line is ignored, which lets
        // a CR before the LF pass.
        if (c == '"') return std::make_pair(std::move(name), std::move(value));
        // Taking the next byte along with the backslash keeps an escaped quote from reaching the
        // test above and closing the value early.
        if (c == '\\' && i + 1 < line.size()) c = Unescaped(line[++i]);
        value.push_back(c);
    }
    return std::nullopt;  // no closing quote
}

}  // namespace

std::string FormatConfigText(const ConfigValues& values) {
    std::string text;
    for (const auto& [name, value] : values) {
        text += name;
        text += " \"";
        for (char c : value) {
            if (c == '\\' || c == '"') text.push_back('\\');
            if (c == '\n' || c == '\r') text.push_back('\\');
            text.push_back(c == '\n' ? 'n' : c == '\r' ? 'r' : c);
        }
        text += "\"\n";
    }
    return text;
}

ConfigValues ParseConfigText(std::string_view text) {
    ConfigValues values;
    while (!text.empty()) {
        size_t end = text.find('\n');
        std::string_view line = text.substr(0, end);
        // Without a final line break `end` is npos, and dropping all the remaining text is what
        // ends the loop.
        text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
        if (auto entry = ParseLine(line)) values[entry->first] = std::move(entry->second);
    }
    return values;
}

std::optional<ConfigValues> ReadConfigFile(const std::filesystem::path& file) {
    std::error_code ec;
    if (!std::filesystem::exists(file, ec)) return ConfigValues{};
    std::ifstream in(file, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    if (!in || in.bad()) return std::nullopt;
    return ParseConfigText(text.str());
}

bool WriteConfigFile(const std::filesystem::path& file, const ConfigValues& values,
                     std::string& error) {
    std::error_code ec;
    // A failure here is not reported on its own; it shows when the temporary file cannot be
    // opened.
    std::filesystem::create_directories(file.parent_path(), ec);
    std::filesystem::path temporary = file;
    temporary += ".new";
    {
        std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
        out << FormatConfigText(values);
        // Closing flushes the buffer, so a late write error shows in the stream state before the
        // rename.
        out.close();
        if (!out) {
            error = "cannot write " + temporary.string();
            std::filesystem::remove(temporary, ec);
            return false;
        }
    }
    std::filesystem::rename(temporary, file, ec);
    if (ec) {
        // The message is built before the removal, which overwrites `ec`.
        error = "cannot replace " + file.string() + ": " + ec.message();
        std::filesystem::remove(temporary, ec);
        return false;
    }
    return true;
}

}  // namespace sandbox
