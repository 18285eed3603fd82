// Placeholder until the settings window lands.
#include "sandbox/SettingsWindow.h"

namespace sandbox {

SettingsWindow::SettingsWindow() = default;
SettingsWindow::~SettingsWindow() = default;
std::vector<std::string> SettingsWindow::Show(PluginSettingsWindow&) {
    return {};
}
bool SettingsWindow::Click(PluginSettingsWindow&, const std::string&) {
    return false;
}

}  // namespace sandbox
