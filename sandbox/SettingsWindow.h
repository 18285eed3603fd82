#pragma once
// The host's plugin settings window: a Dear ImGui context of the host's own, handed over to a
// plugin's page, and the page's text as Dear ImGui's text log renders it.
#include <string>
#include <vector>

#include "sdk/PluginSettingsWindow.h"

namespace sandbox {

class SettingsWindow {
public:
    SettingsWindow();  // creates the host's Dear ImGui context
    ~SettingsWindow();
    SettingsWindow(const SettingsWindow&) = delete;
    SettingsWindow& operator=(const SettingsWindow&) = delete;

    // Draws `page` once; returns its text, one entry per line.
    std::vector<std::string> Show(PluginSettingsWindow& page);

    // Clicks the button or check box labelled `label` in `page`. False when the page shows no
    // such item; nothing is clicked then.
    bool Click(PluginSettingsWindow& page, const std::string& label);
};

}  // namespace sandbox
