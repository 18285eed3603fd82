// halvaren-sandbox on a terminal: the prompt driven through a pseudo-terminal as a person types
// into it, for help, a command, TAB completion, history and quitting.
#if !defined(_WIN32)

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <chrono>
#include <thread>

#include "tests/support/BuildPaths.h"
#include "tests/support/FileContents.h"
#include "tests/support/TemporaryFolderTest.h"

namespace {

using ::testing::HasSubstr;
using ::testing::Not;

constexpr const char* kPrompt = "halvaren> ";
constexpr auto kPatience = std::chrono::seconds(20);

// The sandbox with no script on its own pseudo-terminal, in a home folder of the test's; with a
// `locale`, under LC_ALL set to it.
class TerminalSession {
public:
    explicit TerminalSession(const std::filesystem::path& home, const char* locale = nullptr) {
        std::string program = SandboxProgram().string();
        std::string home_text = home.string();
        winsize size{40, 200, 0, 0};
        child_ = forkpty(&terminal_, nullptr, nullptr, &size);
        if (child_ == 0) {
            setenv("TERM", "dumb", 1);
            if (locale != nullptr) setenv("LC_ALL", locale, 1);
            execl(program.c_str(), program.c_str(), "--home", home_text.c_str(),
                  static_cast<char*>(nullptr));
            _exit(127);
        }
    }
    ~TerminalSession() {
        if (child_ > 0 && !exited_) {
            kill(child_, SIGKILL);
            waitpid(child_, nullptr, 0);
        }
        if (terminal_ >= 0) close(terminal_);
    }

    bool started() const { return child_ > 0; }

    // Waits for line editing to take the terminal first: between two lines the terminal is in its
    // plain mode for a moment, even with the next prompt shown, and would take the keys itself.
    void Type(const std::string& keys) {
        ASSERT_TRUE(LineEditingActive()) << "the prompt never read the terminal";
        ASSERT_EQ(write(terminal_, keys.data(), keys.size()), static_cast<ssize_t>(keys.size()));
    }

    // What the terminal showed up to and including `marker`, line breaks as "\n"; everything
    // shown so far, and a failure, when the marker does not come.
    std::string ShownUntil(const std::string& marker) {
        auto deadline = std::chrono::steady_clock::now() + kPatience;
        std::size_t at;
        while ((at = shown_.find(marker)) == std::string::npos) {
            if (!ReadMore(deadline)) {
                ADD_FAILURE() << "never shown: \"" << marker << "\"; shown:\n" << shown_;
                return std::exchange(shown_, {});
            }
        }
        std::string text = shown_.substr(0, at + marker.size());
        shown_.erase(0, at + marker.size());
        return text;
    }

    // The exit status once the program ends; -1 when it does not end in time.
    int ExitStatus() {
        auto deadline = std::chrono::steady_clock::now() + kPatience;
        int status = 0;
        while (waitpid(child_, &status, WNOHANG) == 0) {
            if (std::chrono::steady_clock::now() > deadline) return -1;
            ReadMore(deadline);  // keeps the terminal drained while the program finishes
        }
        exited_ = true;
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }

private:
    bool LineEditingActive() {
        auto deadline = std::chrono::steady_clock::now() + kPatience;
        termios mode{};
        while (tcgetattr(terminal_, &mode) == 0 && (mode.c_lflag & ICANON) != 0) {
            if (std::chrono::steady_clock::now() > deadline) return false;
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return (mode.c_lflag & ICANON) == 0;
    }

    bool ReadMore(std::chrono::steady_clock::time_point deadline) {
        auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            deadline - std::chrono::steady_clock::now());
        pollfd fd{terminal_, POLLIN, 0};
        if (left.count() <= 0 || poll(&fd, 1, static_cast<int>(left.count())) <= 0) return false;
        char buffer[4096];
        ssize_t n = read(terminal_, buffer, sizeof buffer);
        if (n <= 0) return false;
        for (ssize_t i = 0; i < n; ++i)
            if (buffer[i] != '\r') shown_ += buffer[i];
        return true;
    }

    int terminal_ = -1;
    pid_t child_ = -1;
    bool exited_ = false;
    std::string shown_;
};

class InteractivePrompt : public TemporaryFolderTest {
protected:
    InteractivePrompt() : TemporaryFolderTest("halvaren-e2e-prompt-") {}

    void SetUp() override {
#if !defined(HALVAREN_LINE_EDITING)
        GTEST_SKIP() << "built without libedit: the prompt reads plain lines";
#endif
        TemporaryFolderTest::SetUp();
    }
};

// Types `line` and Enter, and gives back what the line showed up to the next prompt.
std::string Enter(TerminalSession& session, const std::string& line) {
    session.Type(line + "\r");
    return session.ShownUntil(kPrompt);
}

// Completion redraws the line, prompt included, so each completion is waited for by its result.
TEST_F(InteractivePrompt, HelpACompletedCommandAndQuit) {
    TerminalSession session(folder_);
    ASSERT_TRUE(session.started());
    EXPECT_THAT(session.ShownUntil(kPrompt), HasSubstr("Type help for the commands"));

    std::string help = Enter(session, "help");
    EXPECT_THAT(help, HasSubstr("sim_training PACK SHOTS [ROUND]"));
    EXPECT_THAT(help, HasSubstr("Toggle the Halvaren window"));
    EXPECT_THAT(help, HasSubstr("Max attempts per shot for consistency tracking (now 10)"));
    EXPECT_THAT(help, HasSubstr("\n  quit "));

    session.Type("hv_max_att\t");  // completes the variable's name, and a space after it
    session.ShownUntil("hv_max_attempts ");
    Enter(session, "5");
    session.Type("tog\t");  // completes the plugin's command, which shows the overlay
    session.ShownUntil("toggle_halvaren ");
    Enter(session, "");
    EXPECT_THAT(Enter(session, "hv_window_open"), HasSubstr("\ncvar hv_window_open = 1\n"));
    EXPECT_THAT(Enter(session, "hv_max_attempts"), HasSubstr("\ncvar hv_max_attempts = 5\n"));
    EXPECT_THAT(Enter(session, "no_such_thing"),
                HasSubstr("\nerror unknown command: no_such_thing\n"));

    session.Type("quit\r");
    EXPECT_EQ(session.ExitStatus(), 1);  // a line was refused
    // The host shut down as at the end of input: it wrote the configuration.
    EXPECT_THAT(FileContents(folder_ / "cfg" / "config.cfg"), HasSubstr("hv_max_attempts \"5\""));
}

// A line is its bytes, as a script's is: UTF-8 whole whatever the locale, a byte that is no UTF-8
// as it was typed. A refusal names no line, as a person typed it; a label the page does not show
// is answered with those it does, the closest first.
TEST_F(InteractivePrompt, TakesEveryByteAndAnswersRefusalsForAPerson) {
    for (const char* locale : {"C.UTF-8", "C"}) {
        SCOPED_TRACE(locale);
        TerminalSession session(folder_, locale);
        ASSERT_TRUE(session.started());
        session.ShownUntil(kPrompt);
        EXPECT_THAT(
            Enter(session, "sim_training \"\u00C6r\u00F8 caf\u00E9\" 2"),
            HasSubstr("\nlog Session stats initialized for pack: \u00C6r\u00F8 caf\u00E9\n"));
        EXPECT_THAT(Enter(session, "sim_training \"caf\xE9 \xF0\x9F\" 1"),
                    HasSubstr("\nlog Session stats initialized for pack: caf\xE9 \xF0\x9F\n"));
        EXPECT_THAT(Enter(session, "sim_training \"\\\"Best\\\" Pack\" 1"),
                    HasSubstr("\nlog Session stats initialized for pack: \"Best\" Pack\n"));
        session.Type("\x10\x10\x10");  // Ctrl-P: the history holds the first line whole
        session.ShownUntil("caf\u00E9\" 2");
        EXPECT_THAT(
            Enter(session, ""),
            HasSubstr("\nlog Session stats initialized for pack: \u00C6r\u00F8 caf\u00E9\n"));

        const std::string unknown = Enter(session, "hv_nonexistent");
        EXPECT_THAT(unknown, HasSubstr("\nerror unknown command: hv_nonexistent\n"));
        EXPECT_THAT(unknown, Not(HasSubstr("line")));
        EXPECT_THAT(
            Enter(session, "sim_click \"reset session\""),
            HasSubstr("\nerror the settings page shows no button or check box \"reset "
                      "session\"; it shows, closest first: \"Reset Current Session Stats\", "
                      "\"Reset Lifetime Stats\", "));
        EXPECT_THAT(Enter(session, "sim_click Open Report"),
                    HasSubstr("\nerror usage: sim_click LABEL, a label of several words in double "
                              "quotes (sim_click \"Open Report\"); it shows, closest first: \"Open "
                              "Progress Report\", \"Write Progress Report\", "));
        session.Type("quit\r");
        EXPECT_EQ(session.ExitStatus(), 1);
    }
}

TEST_F(InteractivePrompt, EndOfInputLeavesAndTheHistoryComesBackNextTime) {
    {
        TerminalSession first(folder_);
        ASSERT_TRUE(first.started());
        first.ShownUntil(kPrompt);
        Enter(first, "hv_text_x 321");
        first.Type("\x04");  // Ctrl-D on an empty line
        EXPECT_EQ(first.ExitStatus(), 0);
    }
    TerminalSession second(folder_);
    ASSERT_TRUE(second.started());
    second.ShownUntil(kPrompt);
    Enter(second, "hv_text_x 7");
    second.Type("\x10\x10");  // Ctrl-P twice: back to the first session's line
    second.ShownUntil("hv_text_x 321");
    Enter(second, "");
    EXPECT_THAT(Enter(second, "hv_text_x"), HasSubstr("\ncvar hv_text_x = 321\n"));
    second.Type("quit\r");
    EXPECT_EQ(second.ExitStatus(), 0);
}

}  // namespace

#endif  // !_WIN32
