// What the player sees: a drawn frame, the plugin's settings page, the stats file and the
// practice journal.
#include <filesystem>
#include <optional>
#include <sstream>
#include <utility>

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

bool Click(Host& host, const Words& words, std::string& error) {
    PluginSettingsWindow* page = SettingsPage(host, error);
    if (page == nullptr) return false;
    if (host.settings_window().Click(*page, words[1])) return true;
    error = "the settings page shows no button or check box \"" + words[1] + "\"";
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
bool History(Host& host, const Words&, std::string& error) {
    std::optional<std::string> text;
    if (!ReadToPrint(host, host.history_file(), "nohistory", text, error)) return false;
    std::istringstream lines(text.value_or(""));
    for (std::string line; std::getline(lines, line);) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        host.out()("history " + line);
    }
    return true;
}

constexpr ScriptCommand kViewCommands[] = {
    {"sim_frame", "[FILE.png]", 0, 1, Frame,
     "draw one frame: every drawable paints on a canvas; FILE: also a 1920 x 1080 picture"},
    {"sim_panel", "[FILE.png]", 0, 1, ShowPage,
     "show the plugin's settings page once; FILE: also a picture of the window"},
    {"sim_click", "LABEL", 1, 1, Click, "click a button or check box of the settings page"},
    {"sim_file", "", 0, 0, File, "print the stats file"},
    {"sim_history", "", 0, 0, History, "print the practice journal, Halvaren.history.csv"},
};

}  // namespace

std::span<const ScriptCommand> ViewCommands() {
    return kViewCommands;
}

}  // namespace sandbox
