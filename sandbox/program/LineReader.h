#pragma once
// Where the prompt's lines come from: on a terminal, libedit's line editing with history and TAB
// completion; where the build has no libedit (the Windows build), plain lines from a stream.
#include <filesystem>
#include <functional>
#include <iosfwd>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace sandbox {

// The words that can complete `partial`, the word under the cursor, given the line before it.
using Completer =
    std::function<std::vector<std::string>(std::string_view line_before, std::string_view partial)>;

class LineReader {
public:
    virtual ~LineReader() = default;
    // The next line without its line break, after showing `prompt`; false at the end of input.
    virtual bool ReadLine(const std::string& prompt, std::string& line) = 0;
};

// With line editing: the terminal on standard input and output, the history read from
// `history_file` now and written back when the reader goes, `complete` behind TAB. Without it:
// lines from `in`, the prompt written to `out`.
std::unique_ptr<LineReader> OpenLineReader(std::istream& in, std::ostream& out,
                                           const std::filesystem::path& history_file,
                                           Completer complete);

// Plain lines from `in`, the prompt written to `out`: the reader without line editing.
std::unique_ptr<LineReader> OpenPlainLineReader(std::istream& in, std::ostream& out);

}  // namespace sandbox
