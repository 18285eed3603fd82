/*
 * Reads lines from a stream, without editing, history or completion; a build without line editing
 * gets this reader from OpenLineReader too.
 */
#include <istream>
#include <ostream>

#include "sandbox/program/LineReader.h"

namespace sandbox {

namespace {

class PlainLineReader final : public LineReader {
public:
    PlainLineReader(std::istream& in, std::ostream& out) : in_(in), out_(out) {}

    bool ReadLine(const std::string& prompt, std::string& line) override {
        // The prompt has no line break, so it needs the flush to show before the read blocks.
        out_ << prompt << std::flush;
        if (!std::getline(in_, line)) return false;
        // Lines with Windows endings arrive as "quit\r", which would match no command.
        if (!line.empty() && line.back() == '\r') line.pop_back();
        return true;
    }

private:
    std::istream& in_;
    std::ostream& out_;
};

}  // namespace

std::unique_ptr<LineReader> OpenPlainLineReader(std::istream& in, std::ostream& out) {
    return std::make_unique<PlainLineReader>(in, out);
}

#if !defined(HALVAREN_LINE_EDITING)
std::unique_ptr<LineReader> OpenLineReader(std::istream& in, std::ostream& out,
                                           const std::filesystem::path&, Completer) {
    return OpenPlainLineReader(in, out);
}
#endif

}  // namespace sandbox
