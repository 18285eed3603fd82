// What the player sees: a drawn frame, the plugin's settings page, the stats file and the
// practice journal.
#include <fstream>
#include <sstream>
#include <system_error>

#include "sandbox/Host.h"
#include "sandbox/RecordingCanvas.h"
#include "sandbox/ScriptCommands.h"
#include "sandbox/SettingsWindow.h"
#include "sdk/BakkesModPlugin.h"
#include "sdk/PluginSettingsWindow.h"

namespace sandbox {

namespace {

// Prints "frame" first, so the lines the draw hooks produce through the canvas follow it. The
// canvas is a local, so a pointer to it is good for this one Draw call.
bool Frame(Host& host, const Words&, std::string&) {
    host.out()("frame");
    RecordingCanvas canvas(host.out());
    host.hooks().Draw(CanvasWrapper(&canvas));
    return true;
}

// The plugin's page, found as the host finds it: the plugin object seen as a settings window.
PluginSettingsWindow* SettingsPage(Host& host, std::string& error) {
    if (host.plugin() == nullptr) {
        error = "plugin " + host.plugin_name() + " is not loaded";
        return nullptr;
    }
    // The cast gives null when the plugin object does not also derive from PluginSettingsWindow,
    // which is reported apart from having no plugin loaded.
    auto* page = dynamic_cast<PluginSettingsWindow*>(host.plugin());
    if (page == nullptr) error = "plugin " + host.plugin_name() + " has no settings page";
    return page;
}

bool Panel(Host& host, const Words&, std::string& error) {
    PluginSettingsWindow* page = SettingsPage(host, error);
    if (page == nullptr) return false;
    for (const std::string& line : host.settings_window().Show(*page)) host.out()("panel " + line);
    return true;
}

// The label is words[1], after the command's own name; reading it relies on the one argument that
// the table row below asks for.
bool Click(Host& host, const Words& words, std::string& error) {
    PluginSettingsWindow* page = SettingsPage(host, error);
    if (page == nullptr) return false;
    if (host.settings_window().Click(*page, words[1])) return true;
    error = "the settings page shows no button or check box \"" + words[1] + "\"";
    return false;
}

// A missing file is an answer here, not an error: it prints "nofile" and the command succeeds.
bool File(Host& host, const Words&, std::string& error) {
    std::error_code ec;
    if (!std::filesystem::exists(host.stats_file(), ec)) {
        host.out()("nofile");
        return true;
    }
    std::ifstream in(host.stats_file(), std::ios::binary);
    std::ostringstream content;
    if (in) content << in.rdbuf();
    // Tests the file stream and not `content`: inserting an empty buffer sets failbit on `content`
    // alone, so an empty file passes and prints a bare "file". A failed open is caught here too.
    if (!in) {
        error = "cannot read " + host.stats_file().string();
        return false;
    }
    std::string text = content.str();
    host.out()(text.empty() ? "file" : "file " + text);
    return true;
}

// One output line for each line of the journal, CR LF or LF ended; a torn last line shows too.
bool History(Host& host, const Words&, std::string& error) {
    std::error_code ec;
    // One status query serves both tests below, and it follows symbolic links, so a link to a
    // regular file is accepted.
    const std::filesystem::file_status status = std::filesystem::status(host.history_file(), ec);
    if (!std::filesystem::exists(status)) {
        host.out()("nohistory");
        return true;
    }
    // A FIFO or a device there would never end.
    if (!std::filesystem::is_regular_file(status)) {
        error = host.history_file().string() + " is not a regular file";
        return false;
    }
    std::ifstream in(host.history_file(), std::ios::binary);
    if (!in) {
        error = "cannot read " + host.history_file().string();
        return false;
    }
    for (std::string line; std::getline(in, line);) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        host.out()("history " + line);
    }
    // The loop ends with failbit set even at a normal end of file, so bad() is what tells a read
    // error apart. Lines printed before the error stay printed.
    if (in.bad()) {
        error = "cannot read " + host.history_file().string();
        return false;
    }
    return true;
}

// The order of the rows is the order in which help lists them.
constexpr ScriptCommand kViewCommands[] = {
    {"sim_frame", "", 0, 0, Frame, "draw one frame: every drawable paints on a canvas"},
    {"sim_panel", "", 0, 0, Panel, "show the plugin's settings page once"},
    {"sim_click", "LABEL", 1, 1, Click, "click a button or check box of the settings page"},
    {"sim_file", "", 0, 0, File, "print the stats file"},
    {"sim_history", "", 0, 0, History, "print the practice journal, Halvaren.history.csv"},
};

}  // namespace

std::span<const ScriptCommand> ViewCommands() {
    return kViewCommands;
}

}  // namespace sandbox
