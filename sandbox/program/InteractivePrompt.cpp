/*
 * Joins the prompt's own few commands to the runner that executes everything else. A line, whether
 * read by the loop or typed in the window, goes through RunPromptLine, which keeps a lone help,
 * quit or exit for itself and hands the rest to the ScriptRunner. One table of own commands feeds
 * both the help listing and TAB completion, so an entry added there shows up in both.
 */
#include "sandbox/program/InteractivePrompt.h"

#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "sandbox/host/Host.h"
#include "sandbox/program/CommandCatalog.h"
#include "sandbox/program/LineReader.h"
#include "sandbox/program/ScriptLine.h"
#include "sandbox/program/ScriptRunner.h"
#include "sandbox/program/ScriptWords.h"

namespace sandbox {

namespace {

enum class PromptAction { kHelp, kQuit };

struct PromptCommand {
    const char* name;
    PromptAction action;
    const char* summary;
};

constexpr PromptCommand kPromptCommands[] = {
    {"help", PromptAction::kHelp, "list every command with what it does"},
    {"quit", PromptAction::kQuit, "unload the plugin and leave (so does Ctrl-D)"},
    {"exit", PromptAction::kQuit, "the same as quit"},
};

constexpr const char* kPrompt = "halvaren> ";

Catalog PromptCatalog(Host& host) {
    Catalog catalog = HostCatalog(host);
    CatalogSection own{"This prompt:", {}};
    for (const PromptCommand& command : kPromptCommands)
        own.entries.push_back({command.name, "", command.summary});
    catalog.push_back(std::move(own));
    return catalog;
}

// The prompt's own command a line names; null for a line the host runs.
const PromptCommand* FindPromptCommand(const std::string& line) {
    std::string error;
    // A line that cannot be split, say for an open quote, is not the prompt's own: it goes on to
    // the runner, and this error text is dropped.
    std::optional<Words> words = SplitScriptWords(line, error);
    // Own commands take no arguments: "quit now" has two words and goes to the host.
    if (!words || words->size() != 1) return nullptr;
    for (const PromptCommand& command : kPromptCommands)
        if (words->front() == command.name) return &command;
    return nullptr;
}

}  // namespace

void RunInteractivePrompt(Host& host, ScriptRunner& runner, std::istream& in, std::ostream& out) {
    out << "Halvaren sandbox, home " << host.home().string() << "\n"
        << "Type help for the commands, TAB to complete a name, quit to leave.\n";
    runner.TakeTypedLines();
    std::unique_ptr<LineReader> reader =
        OpenLineReader(in, out, host.home() / "sandbox_history",
                       [&host](std::string_view line_before, std::string_view partial) {
                           return PromptCompletions(host, line_before, partial);
                       });
    std::string line;
    // quit returns from inside the loop, so only the end of input reaches the line break below.
    while (reader->ReadLine(kPrompt, line))
        if (!RunPromptLine(host, runner, line, out)) return;
    out << '\n';  // the end of input left the cursor after the prompt
}

bool RunPromptLine(Host& host, ScriptRunner& runner, const std::string& line, std::ostream& out) {
    const PromptCommand* own = FindPromptCommand(line);
    if (own == nullptr) {
        runner.RunLine(line);
        return true;
    }
    runner.SkipLine();
    if (own->action == PromptAction::kQuit) return false;
    PrintCatalog(PromptCatalog(host), out);
    return true;
}

std::vector<std::string> PromptCompletions(Host& host, std::string_view line_before,
                                           std::string_view partial) {
    std::string error;
    std::optional<Words> before = SplitScriptWords(line_before, error);
    if (!before) return {};  // inside an open quote
    // The catalog is gathered anew at each TAB, so names registered since the last one are offered
    // too. For "plugin lo", `before` holds "plugin" and `partial` is "lo", which gives "load".
    return Completions(PromptCatalog(host), host.plugin_name(), *before, partial);
}

bool PromptLines::RunTyped(const std::string& line, std::ostream& help, std::string& error) {
    // The count shows whether this very line was refused; last_error alone could still hold an
    // earlier line's reason.
    const int refused_before = runner_.refused();
    runner_.TakeTypedLines();
    const bool stay = RunPromptLine(host_, runner_, line, help);
    if (runner_.refused() > refused_before) error = runner_.last_error();
    return stay;
}

std::vector<std::string> PromptLines::Completions(std::string_view line_before,
                                                  std::string_view partial) {
    return PromptCompletions(host_, line_before, partial);
}

bool PromptLines::RunKeyLine(const std::string& line, std::string& error) {
    // Goes round the runner: a refusal is told in `error` but does not raise the count that
    // RunTyped compares, and help or quit are not looked for.
    return RunScriptLine(host_, line, error);
}

}  // namespace sandbox
