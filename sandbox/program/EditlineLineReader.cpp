// The prompt's lines through libedit (Debian's libedit-dev), in its readline-compatible form.
#if defined(HALVAREN_LINE_EDITING)

#include <editline/readline.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ostream>

#include "sandbox/program/LineReader.h"
#include "sandbox/program/ScriptWords.h"

namespace sandbox {

namespace {

constexpr int kKeptHistoryLines = 1000;

// readline's completion hooks are plain functions: they reach the open reader's completer and
// the candidates of the word being completed through these.
Completer* open_completer = nullptr;
// CompleteWord fills this list and NextCandidate walks it. It outlives both calls because the
// library asks for one match at a time.
std::vector<std::string> candidates;
std::size_t next_candidate = 0;

// The library passes state 0 for the first match of a word and a nonzero state after that, so only
// 0 rewinds the list. With two candidates, three calls return the first, the second and then null,
// which ends the list.
char* NextCandidate(const char*, int state) {
    if (state == 0) next_candidate = 0;
    if (next_candidate >= candidates.size()) return nullptr;
    return strdup(candidates[next_candidate++].c_str());  // readline frees it
}

// `start` is the offset of the word in rl_line_buffer, so the text before it is the context. For
// "plugin lo", start is 7, and the completer gets "plugin " and "lo".
char** CompleteWord(const char* partial, int start, int) {
    rl_attempted_completion_over = 1;  // file names mean nothing here
    candidates = (*open_completer)(std::string_view(rl_line_buffer, start), partial);
    if (candidates.empty()) return nullptr;
    return rl_completion_matches(partial, NextCandidate);
}

class EditlineLineReader final : public LineReader {
public:
    // The hook keeps the address of complete_, so the object must stay where it is and only one
    // reader may be open at a time.
    EditlineLineReader(std::ostream& out, std::filesystem::path history_file, Completer complete)
        : out_(out), history_file_(std::move(history_file)), complete_(std::move(complete)) {
        rl_readline_name = "halvaren-sandbox";
        rl_attempted_completion_function = CompleteWord;
        open_completer = &complete_;
        using_history();
        stifle_history(kKeptHistoryLines);
        read_history(history_file_.c_str());  // none yet on a first run
    }

    ~EditlineLineReader() override {
        write_history(history_file_.c_str());
        // complete_ dies with this object, so both hooks are cleared before TAB could reach it
        // again.
        rl_attempted_completion_function = nullptr;
        open_completer = nullptr;
    }

    EditlineLineReader(const EditlineLineReader&) = delete;
    EditlineLineReader& operator=(const EditlineLineReader&) = delete;

    bool ReadLine(const std::string& prompt, std::string& line) override {
        // The library writes the prompt itself, so earlier output from both buffers has to be out
        // first.
        out_.flush();
        std::fflush(stdout);
        char* typed = readline(prompt.c_str());
        if (typed == nullptr) return false;
        // The buffer belongs to the caller, so it is copied and then freed.
        line = typed;
        std::free(typed);
        // Only a repeat of the last added line is dropped: a, a, b, a is kept as a, b, a.
        if (!IsBlankOrComment(line) && line != last_added_) {
            add_history(line.c_str());
            last_added_ = line;
        }
        return true;
    }

private:
    std::ostream& out_;
    std::filesystem::path history_file_;
    Completer complete_;
    std::string last_added_;
};

}  // namespace

std::unique_ptr<LineReader> OpenLineReader(std::istream&, std::ostream& out,
                                           const std::filesystem::path& history_file,
                                           Completer complete) {
    return std::make_unique<EditlineLineReader>(out, history_file, std::move(complete));
}

}  // namespace sandbox

#endif
