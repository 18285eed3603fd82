// What a child process left behind, for both platforms' RunProgram.
#include <sstream>

#include "tests/support/SandboxProcess.h"

std::vector<std::string> SplitLines(const std::string& text) {
    std::vector<std::string> lines;
    // A closing line break adds no entry: "a\n\nb\n" gives "a", "" and "b", and empty text gives
    // none.
    std::istringstream in(text);
    std::string line;
    while (std::getline(in, line)) lines.push_back(line);
    return lines;
}

std::vector<std::string> ProcessResult::Tagged(const std::string& tag) const {
    std::vector<std::string> lines;
    // The space is part of the match: for "log", the line "log hi" gives "hi" while "logs hi" is
    // passed over.
    for (const std::string& line : out)
        if (line.starts_with(tag + " ")) lines.push_back(line.substr(tag.size() + 1));
    return lines;
}

std::vector<std::string> ProcessResult::ErrorLines() const {
    std::vector<std::string> lines;
    for (const std::string& line : SplitLines(err))
        if (line.rfind("error", 0) == 0) lines.push_back(line);
    return lines;
}
