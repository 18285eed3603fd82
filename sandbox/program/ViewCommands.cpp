// What the player sees: a drawn frame, the plugin's settings page, the stats file, the practice
// journal and the files for streaming software.
#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <sstream>
#include <string_view>
#include <utility>
#include <vector>

#include "sandbox/host/Host.h"
#include "sandbox/host/RecordingCanvas.h"
#include "sandbox/host/SettingsWindow.h"
#include "sandbox/program/Platform.h"
#include "sandbox/program/ScriptCommands.h"
#include "sandbox/view/Pictures.h"
#include "sdk/BakkesModPlugin.h"
#include "sdk/PluginSettingsWindow.h"

namespace sandbox {

namespace {

// The picture's file named on the line, if any; false when the line names one that is refused.
bool PictureFileOf(const Words& words, std::string& error) {
    return words.size() < 2 || AcceptPictureFile(words[1], error);
}

// Announces a picture written for the line; false, with `error` as it was set, when none was.
bool Announce(Host& host, const Words& words, const std::optional<PictureSize>& written) {
    if (!written) return false;
    host.out()("image " + words[1] + " " + std::to_string(written->width) + " " +
               std::to_string(written->height));
    return true;
}

bool Frame(Host& host, const Words& words, std::string& error) {
    if (!PictureFileOf(words, error)) return false;
    host.out()("frame");
    RecordingCanvas canvas(host.out());
    host.hooks().Draw(CanvasWrapper(&canvas));
    if (words.size() < 2) return true;
    return Announce(host, words, WriteFramePicture(canvas.texts(), words[1], error));
}

// The plugin's page, found as the host finds it: the plugin object seen as a settings window.
PluginSettingsWindow* SettingsPage(Host& host, std::string& error) {
    if (host.plugin() == nullptr) {
        error = "plugin " + host.plugin_name() + " is not loaded";
        return nullptr;
    }
    auto* page = dynamic_cast<PluginSettingsWindow*>(host.plugin());
    if (page == nullptr) error = "plugin " + host.plugin_name() + " has no settings page";
    return page;
}

bool ShowPage(Host& host, const Words& words, std::string& error) {
    if (!PictureFileOf(words, error)) return false;
    PluginSettingsWindow* page = SettingsPage(host, error);
    if (page == nullptr) return false;
    if (words.size() < 2) {
        for (const std::string& line : host.settings_window().Show(*page))
            host.out()("panel " + line);
        return true;
    }
    std::vector<std::string> lines;
    const std::optional<PictureSize> written =
        WritePagePicture(host.settings_window(), *page, words[1], lines, error);
    for (const std::string& line : lines) host.out()("panel " + line);
    return Announce(host, words, written);
}

std::string Lowered(std::string_view text) {
    std::string lowered(text);
    for (char& c : lowered)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return lowered;
}

// The fewest letters to add, drop or change to make `a` into `b`.
std::size_t EditDistance(const std::string& a, const std::string& b) {
    std::vector<std::size_t> row(b.size() + 1);
    for (std::size_t j = 0; j <= b.size(); ++j) row[j] = j;
    for (std::size_t i = 1; i <= a.size(); ++i) {
        std::size_t diagonal = row[0];
        row[0] = i;
        for (std::size_t j = 1; j <= b.size(); ++j) {
            const std::size_t above = row[j];
            row[j] = std::min({row[j] + 1, row[j - 1] + 1, diagonal + (a[i - 1] != b[j - 1])});
            diagonal = above;
        }
    }
    return row[b.size()];
}

// How far `label` is from what was typed, case aside: the more typed words begin a word of the
// label, the closer ("Reset Session" is closest to "Reset Current Session Stats"); then the fewer
// letters to change.
std::pair<std::size_t, std::size_t> Distance(const std::string& typed, const std::string& label) {
    std::string error;
    const Words typed_words = SplitScriptWords(Lowered(typed), error).value_or(Words{});
    const Words label_words = SplitScriptWords(Lowered(label), error).value_or(Words{});
    std::size_t missing = typed_words.size();
    for (const std::string& word : typed_words)
        for (const std::string& other : label_words)
            if (other.starts_with(word)) {
                --missing;
                break;
            }
    return {missing, EditDistance(Lowered(typed), Lowered(label))};
}

// The page's labels, the closest to `typed` first, as a line's end: ` it shows "A", "B"`.
std::string LabelsClosestTo(const std::string& typed, std::vector<std::string> labels) {
    if (labels.empty()) return "; it shows no button or check box now";
    std::stable_sort(labels.begin(), labels.end(), [&](const std::string& x, const std::string& y) {
        return Distance(typed, x) < Distance(typed, y);
    });
    std::string list = "; it shows, closest first:";
    for (std::size_t i = 0; i < labels.size(); ++i)
        list += (i == 0 ? " \"" : ", \"") + labels[i] + "\"";
    return list;
}

// A label of several words typed without quotes arrives as several words: the usage then says
// how to quote it, with the labels there are.
bool Click(Host& host, const Words& words, std::string& error) {
    PluginSettingsWindow* page = SettingsPage(host, error);
    if (page == nullptr) return false;
    SettingsWindow& window = host.settings_window();
    if (words.size() > 2) {
        std::string joined = words[1];
        for (std::size_t i = 2; i < words.size(); ++i) joined += " " + words[i];
        error = "usage: sim_click LABEL, a label of several words in double quotes (sim_click \"" +
                joined + "\")" + LabelsClosestTo(joined, window.ClickableLabels(*page));
        return false;
    }
    if (window.Click(*page, words[1])) return true;
    error = "the settings page shows no button or check box \"" + words[1] + "\"" +
            LabelsClosestTo(words[1], window.ClickableLabels(*page));
    return false;
}

// Reads the file a command prints. False when it is refused, with the reason in `error`; true
// with no `text` when there is no file, and then `none` is printed.
bool ReadToPrint(Host& host, const std::filesystem::path& path, const char* none,
                 std::optional<std::string>& text, std::string& error) {
    std::string content;
    switch (ReadRegularFile(path, content, error)) {
        case FileRead::kMissing:
            host.out()(none);
            return true;
        case FileRead::kRefused:
            return false;
        case FileRead::kRead:
            break;
    }
    text = std::move(content);
    return true;
}

bool File(Host& host, const Words&, std::string& error) {
    std::optional<std::string> text;
    if (!ReadToPrint(host, host.stats_file(), "nofile", text, error)) return false;
    if (text) host.out()(text->empty() ? "file" : "file " + *text);
    return true;
}

// One output line for each line of the journal, CR LF or LF ended; a torn last line shows too.
// The byte-order mark a journal starts with is no text of its header.
bool History(Host& host, const Words&, std::string& error) {
    std::optional<std::string> text;
    if (!ReadToPrint(host, host.history_file(), "nohistory", text, error)) return false;
    std::string_view bytes = text ? std::string_view(*text) : std::string_view();
    if (bytes.starts_with("\xEF\xBB\xBF")) bytes.remove_prefix(3);
    std::istringstream lines{std::string(bytes)};
    for (std::string line; std::getline(lines, line);) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        host.out()("history " + line);
    }
    return true;
}

// The regular files of `folder` in the order of their names. A FIFO or a device there would
// never end, and a folder holds no text: neither is listed.
std::vector<std::filesystem::path> RegularFilesIn(const std::filesystem::path& folder,
                                                  std::error_code& ec) {
    std::vector<std::filesystem::path> files;
    for (std::filesystem::directory_iterator entry(folder, ec), end; !ec && entry != end;
         entry.increment(ec)) {
        std::error_code kind_error;
        if (entry->is_regular_file(kind_error)) files.push_back(entry->path());
    }
    std::sort(files.begin(), files.end());
    return files;
}

// One output line for each line of `text`, CR LF or LF ended; the tag alone for no text.
void PrintLines(Host& host, const std::string& tag, const std::string& text) {
    if (text.empty()) host.out()(tag);
    for (std::size_t start = 0; start < text.size();) {
        std::size_t end = text.find('\n', start);
        if (end == std::string::npos) end = text.size();
        std::string line = text.substr(start, end - start);
        if (!line.empty() && line.back() == '\r') line.pop_back();
        host.out()(line.empty() ? tag : tag + " " + line);
        start = end + 1;
    }
}

bool Stream(Host& host, const Words&, std::string& error) {
    const std::filesystem::path folder = host.stream_folder();
    std::error_code ec;
    const std::filesystem::file_status status = std::filesystem::status(folder, ec);
    if (!std::filesystem::exists(status)) {
        host.out()("nostream");
        return true;
    }
    if (!std::filesystem::is_directory(status)) {
        error = folder.string() + " is not a folder";
        return false;
    }
    for (const std::filesystem::path& file : RegularFilesIn(folder, ec)) {
        std::string text;
        if (ReadRegularFile(file, text, error) != FileRead::kRead) {
            if (error.empty()) error = "cannot read " + file.string();
            return false;
        }
        PrintLines(host, "stream " + file.filename().string(), text);
    }
    if (ec) error = "cannot read " + folder.string();
    return !ec;
}

constexpr ScriptCommand kViewCommands[] = {
    {"sim_frame", "[FILE.png]", 0, 1, Frame,
     "draw one frame: every drawable paints on a canvas; FILE: also a 1920 x 1080 picture"},
    {"sim_panel", "[FILE.png]", 0, 1, ShowPage,
     "show the plugin's settings page once; FILE: also a picture of the window"},
    {"sim_click", "LABEL", 1, SIZE_MAX, Click, "click a button or check box of the settings page"},
    {"sim_file", "", 0, 0, File, "print the stats file"},
    {"sim_history", "", 0, 0, History, "print the practice journal, Halvaren.history.csv"},
    {"sim_stream", "", 0, 0, Stream,
     "print the files for streaming software, data/HalvarenStream/: name, then text"},
};

}  // namespace

std::span<const ScriptCommand> ViewCommands() {
    return kViewCommands;
}

}  // namespace sandbox
