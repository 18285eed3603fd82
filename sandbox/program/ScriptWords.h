#pragma once
// The words of a script line or of a line the plugin hands the console, and the numbers the
// commands take from them.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace sandbox {

using Words = std::vector<std::string>;  // a line's words, the command first

// True for a line that runs nothing: blank, or a comment whose first non-blank byte is '#'.
bool IsBlankOrComment(std::string_view line);

// Splits at spaces and tabs; double quotes group words ("Aerial Basics" is one word, "" an
// empty one), and inside them \" is a double quote ("say \"hi\"" is say "hi"). A line that the
// escape would leave with a quote open reads as before it existed, the backslash a letter
// ("C:\packs\" is C:\packs\). An unclosed quote refuses the line: nullopt, with the reason in
// `error`.
std::optional<Words> SplitScriptWords(std::string_view line, std::string& error);

// The whole word as a decimal int32 ("-3", "+7"); nullopt for anything else.
std::optional<int> ParseIntWord(std::string_view word);

// The whole word as a finite decimal number ("0.5", "2", ".25", "1e-3"); nullopt otherwise.
std::optional<double> ParseNumberWord(std::string_view word);

}  // namespace sandbox
