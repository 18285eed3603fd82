/*
 * Takes the program from its arguments to its exit status. The checks that can fail without
 * leaving anything behind come first: the command line, the script, the display, then the plugin
 * module; only after them is a home folder chosen and the host built on it. The session and then
 * the window share one ScriptRunner, so its count of refusals covers both. The host is gone before
 * the demo's report is copied and a temporary home removed.
 */
#include "sandbox/program/Program.h"

#include <fstream>
#include <iostream>
#include <memory>
#include <sstream>
#include <system_error>

#include "sandbox/host/Host.h"
#include "sandbox/program/CommandLine.h"
#include "sandbox/program/DemoSession.h"
#include "sandbox/program/InteractivePrompt.h"
#include "sandbox/program/Platform.h"
#include "sandbox/program/ScriptLine.h"
#include "sandbox/program/ScriptRunner.h"
#include "sandbox/program/TemporaryFolder.h"
#include "sandbox/view/SandboxWindow.h"

namespace sandbox {

namespace {

constexpr int kRefused = 1;
constexpr int kCannotStart = 2;

// What runs before the window, if there is one.
enum class Session { kScriptFile, kStandardInput, kPrompt, kDemo, kWindowOnly };

Session SessionOf(const CommandLine& line) {
    // A script wins over --window, which then opens after it; --window alone runs no prompt. With
    // neither, input that is not a terminal gets the demo, so "halvaren-sandbox < file" does not
    // read the file: that takes "-".
    if (line.script) return *line.script == "-" ? Session::kStandardInput : Session::kScriptFile;
    if (line.window) return Session::kWindowOnly;
    return StandardInputIsTerminal() ? Session::kPrompt : Session::kDemo;
}

// The home folder of this run; said on standard error when the user did not choose it.
std::filesystem::path ChooseHome(const CommandLine& line, Session session, bool& temporary,
                                 std::ostream& err, std::string& error) {
    temporary = false;
    if (line.home) return *line.home;
    std::filesystem::path home;
    if (session == Session::kDemo) {
        home = CreateTemporaryFolder("halvaren-demo-", error);
        // Set only for a folder created here, because the caller deletes a temporary home with all
        // it holds. A demo run with --home returned earlier with false and keeps its folder.
        temporary = !home.empty();
    } else {
        home = DefaultHomeFolder(error);
    }
    if (!home.empty())
        err << "home " << home.string() << (temporary ? " (removed at exit)" : "") << std::endl;
    return home;
}

// Where the demo's progress report can be opened after the demo, said on standard error: a
// temporary home goes at exit, so the report is copied into a folder of its own first.
void KeepDemoReport(const std::filesystem::path& home, bool temporary, std::ostream& err) {
    const std::filesystem::path report = home / "data" / "HalvarenReport.html";
    std::error_code ec;
    // A demo that left no report is no error: nothing is said.
    if (!std::filesystem::is_regular_file(report, ec)) return;
    if (!temporary) {
        err << "report " << report.string() << " (open it in a browser)" << std::endl;
        return;
    }
    std::string error;
    const std::filesystem::path kept = CreateTemporaryFolder("halvaren-demo-report-", error);
    // The test for an empty path comes first, so `error` explains a folder that could not be made
    // and `ec` a copy that failed.
    if (kept.empty() || !std::filesystem::copy_file(report, kept / report.filename(), ec)) {
        err << "error cannot keep the demo's progress report: "
            << (kept.empty() ? error : ec.message()) << std::endl;
        return;
    }
    err << "report " << (kept / report.filename()).string()
        << " (a copy of the demo's progress report, kept after exit: open it in a browser)"
        << std::endl;
}

std::filesystem::path PluginPath(const CommandLine& line) {
    if (line.plugin) return *line.plugin;
    // By default the module is looked for beside the program, whatever the current directory is.
    return ExecutableFolder() / ModuleFileName("Halvaren");
}

void RunSession(Session session, Host& host, ScriptRunner& runner, std::istream& script,
                std::istream& in, std::ostream& out) {
    switch (session) {
        case Session::kPrompt:
            RunInteractivePrompt(host, runner, in, out);
            break;
        case Session::kStandardInput:
            runner.RunAll(in);
            break;
        case Session::kScriptFile:
        case Session::kDemo:
            runner.RunAll(script);
            break;
        case Session::kWindowOnly:
            break;
    }
}

}  // namespace

int RunSandboxProgram(const std::vector<std::string>& arguments, std::istream& in,
                      std::ostream& out, std::ostream& err) {
    std::string error;
    std::optional<CommandLine> line = ParseCommandLine(arguments, error);
    if (!line) {
        err << "error " << error << '\n' << kUsage;
        return kCannotStart;
    }
    if (line->help) {
        out << kUsage;
        return 0;
    }
    Session session = SessionOf(*line);
    std::ifstream script_file;
    std::istringstream demo(kDemoScript);
    if (session == Session::kScriptFile) {
        std::error_code ec;
        // On some systems a directory can be opened as a file stream and fails only when read, so
        // it is turned away here and gets the same message as a missing file.
        if (!std::filesystem::is_directory(*line->script, ec))
            script_file.open(*line->script, std::ios::binary);
        if (!script_file.is_open()) {
            err << "error cannot read the script " << *line->script << '\n';
            return kCannotStart;
        }
    }
    std::istream& script = session == Session::kDemo ? static_cast<std::istream&>(demo)
                                                     : static_cast<std::istream&>(script_file);

    // Before anything runs, so that a machine without a display changes nothing.
    std::unique_ptr<Display> display;
    // The display stays null without --window, and that is what later decides whether a window is
    // played.
    if (line->window && !(display = OpenDisplay(error))) {
        err << "error " << error << '\n';
        return kCannotStart;
    }

    // Loaded before the home is chosen, so a module that cannot be loaded leaves no temporary
    // folder behind.
    std::optional<PluginModule> module = PluginModule::Open(PluginPath(*line), error);
    if (!module) {
        err << "error cannot load the plugin module: " << error << '\n';
        return kCannotStart;
    }
    bool temporary_home = false;
    std::filesystem::path home = ChooseHome(*line, session, temporary_home, err, error);
    if (home.empty()) {
        err << "error " << error << '\n';
        return kCannotStart;
    }

    int status = 0;
    {
        // Declared before the host, so it outlives the callbacks the host holds, which refer to
        // it. It is empty until PlayInWindow is given it, and the callbacks test it before each
        // use.
        LineSink window_copy;  // the window's console shows the output too
        auto print = [&out, &window_copy](const std::string& text) {
            out << text << '\n';
            if (!window_copy) return;
            window_copy(text);
            out.flush();  // in real time, a line is worth reading when it happens
        };
        auto note = [&out, &err, &window_copy](const std::string& text) {
            // Pending output goes first, so that a note appears after the lines printed before it
            // when both streams share a terminal.
            out.flush();
            err << text << std::endl;
            if (window_copy) window_copy(text);
        };
        Host host(home, std::move(*module), print, note);
        // Connected before StartUp, so a line the plugin hands the console while starting already
        // has a runner.
        ConnectPluginLines(host);
        if (!host.StartUp(error)) {
            err << "error cannot start: " << error << '\n';
            status = kCannotStart;
        } else {
            // The demo echoes its lines even without --echo.
            ScriptRunner runner(host, out, err, line->echo || session == Session::kDemo);
            RunSession(session, host, runner, script, in, out);
            out.flush();
            PromptLines window_lines(host, runner);
            // A window that fails gives status 2 even if lines were refused; refusals are looked
            // at only when there was no window or it played to its end.
            if (display && !PlayInWindow(*display, host, window_lines, window_copy, error)) {
                err << "error " << error << '\n';
                status = kCannotStart;
            } else if (runner.refused() > 0) {
                status = kRefused;
            }
            // Reached after every successful start, also when the window failed; an error here
            // sets the status to 1, whatever it was.
            if (!host.ShutDown(error)) {
                err << "error at the end of input: " << error << '\n';
                status = kRefused;
            }
        }
    }
    out.flush();
    // Must come before the removal below: in a temporary home the report would be gone.
    if (session == Session::kDemo) KeepDemoReport(home, temporary_home, err);
    std::error_code ec;
    // A failed removal is ignored and leaves the exit status as it is.
    if (temporary_home) std::filesystem::remove_all(home, ec);
    return status;
}

}  // namespace sandbox
