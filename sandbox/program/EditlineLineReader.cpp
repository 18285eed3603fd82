// The prompt's lines through libedit (Debian's libedit-dev), in its readline-compatible form.
#if defined(HALVAREN_LINE_EDITING)

#include <editline/readline.h>
#include <locale.h>
#include <unistd.h>

#include <cerrno>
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

// libedit keeps the line in wide characters and drops every byte its locale cannot decode: in
// the C locale all of UTF-8, in any locale a stray byte. A script's line is its bytes, so the
// prompt decodes the terminal's bytes itself: UTF-8 as the characters it spells, every other
// byte B as the private-use character kStrayByte + B, which the line editor keeps and shows, and
// which TakeStrayBytes turns back into B.
constexpr int kStrayByte = 0x10FF00;

int ReadOneByte(int terminal) {
    unsigned char byte = 0;
    for (;;) {
        const ssize_t n = ::read(terminal, &byte, 1);
        if (n == 1) return byte;
        if (n < 0 && errno == EINTR) continue;  // a resized terminal
        return -1;
    }
}

std::size_t SequenceLength(int lead) {
    if (lead >= 0xC2 && lead <= 0xDF) return 2;
    if (lead >= 0xE0 && lead <= 0xEF) return 3;
    if (lead >= 0xF0 && lead <= 0xF4) return 4;
    return 1;
}

// The code point of a UTF-8 sequence of `length` bytes, or -1 for an overlong form, a
// surrogate or one beyond U+10FFFF.
int DecodeSequence(const unsigned char* bytes, std::size_t length) {
    int code = bytes[0] & (0x7F >> length);
    for (std::size_t i = 1; i < length; ++i) code = (code << 6) | (bytes[i] & 0x3F);
    constexpr int kLeast[] = {0, 0, 0x80, 0x800, 0x10000};
    if (code < kLeast[length] || (code >= 0xD800 && code <= 0xDFFF) || code > 0x10FFFF) return -1;
    return code;
}

// What libedit reads a character with: one character of the terminal's bytes, -1 at the end.
// A byte that breaks a sequence is kept for the next call.
int ReadCharacter(FILE* stream) {
    static std::vector<int> held;
    const int terminal = ::fileno(stream);
    auto next = [&]() {
        if (held.empty()) return ReadOneByte(terminal);
        const int byte = held.front();
        held.erase(held.begin());
        return byte;
    };
    const int lead = next();
    if (lead < 0x80) return lead;  // ASCII, and -1
    const std::size_t length = SequenceLength(lead);
    if (length == 1) return kStrayByte + lead;
    unsigned char bytes[4] = {static_cast<unsigned char>(lead)};
    for (std::size_t i = 1; i < length; ++i) {
        const int byte = next();
        if (byte < 0x80 || byte > 0xBF) {  // not a continuation: the lead was a stray byte
            for (std::size_t j = 1; j < i; ++j) held.push_back(bytes[j]);
            if (byte >= 0) held.push_back(byte);
            return kStrayByte + lead;
        }
        bytes[i] = static_cast<unsigned char>(byte);
    }
    const int code = DecodeSequence(bytes, length);
    if (code >= 0) return code;
    for (std::size_t j = 1; j < length; ++j) held.push_back(bytes[j]);
    return kStrayByte + lead;
}

// The line as it was typed: each stray byte's private-use character, which libedit wrote back
// as UTF-8 (F4 8F BE|BF xx), becomes the byte again.
std::string TakeStrayBytes(std::string_view encoded) {
    std::string line;
    for (std::size_t i = 0; i < encoded.size(); ++i) {
        const auto byte = [&](std::size_t at) { return static_cast<unsigned char>(encoded[at]); };
        if (i + 3 < encoded.size() && byte(i) == 0xF4 && byte(i + 1) == 0x8F &&
            (byte(i + 2) == 0xBE || byte(i + 2) == 0xBF)) {
            line.push_back(static_cast<char>(((byte(i + 2) & 0x03) << 6) | (byte(i + 3) & 0x3F)));
            i += 3;
        } else {
            line.push_back(encoded[i]);
        }
    }
    return line;
}

// libedit writes the line back in the locale of the thread that reads it; the rest of the
// process keeps its own.
class Utf8WhileReading {
public:
    Utf8WhileReading() : utf8_(::newlocale(LC_CTYPE_MASK, "C.UTF-8", static_cast<locale_t>(0))) {
        if (utf8_ != static_cast<locale_t>(0)) before_ = ::uselocale(utf8_);
    }
    ~Utf8WhileReading() {
        if (utf8_ == static_cast<locale_t>(0)) return;
        ::uselocale(before_);
        ::freelocale(utf8_);
    }
    Utf8WhileReading(const Utf8WhileReading&) = delete;
    Utf8WhileReading& operator=(const Utf8WhileReading&) = delete;

private:
    locale_t utf8_;
    locale_t before_ = static_cast<locale_t>(0);
};

class EditlineLineReader final : public LineReader {
public:
    EditlineLineReader(std::ostream& out, std::filesystem::path history_file, Completer complete)
        : out_(out), history_file_(std::move(history_file)), complete_(std::move(complete)) {
        rl_readline_name = "halvaren-sandbox";
        rl_attempted_completion_function = CompleteWord;
        rl_getc_function = ReadCharacter;  // taken when libedit starts, in using_history
        open_completer = &complete_;
        {
            const Utf8WhileReading utf8;  // libedit binds the keys of printable characters now
            using_history();
        }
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
        out_.flush();
        std::fflush(stdout);
        char* typed = nullptr;
        {
            const Utf8WhileReading utf8;
            typed = readline(prompt.c_str());
        }
        if (typed == nullptr) return false;
        const std::string as_edited = typed;  // the history keeps it as libedit shows it
        std::free(typed);
        line = TakeStrayBytes(as_edited);
        if (!IsBlankOrComment(line) && as_edited != last_added_) {
            add_history(as_edited.c_str());
            last_added_ = as_edited;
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
