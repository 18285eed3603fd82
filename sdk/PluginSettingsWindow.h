#pragma once
// A plugin's page in the host's plugin settings window.
#include <cstdint>
#include <string>

#include "sdk/SdkExport.h"

class HOSTSDK_CLASS PluginSettingsWindow {
public:
    virtual ~PluginSettingsWindow() = default;             // slot 0: the plugin is destroyed here
    virtual void RenderSettings() = 0;                     // slot 1: emit the page's widgets
    virtual std::string GetPluginName() = 0;               // slot 2: the page's name
    virtual void SetImGuiContext(std::uintptr_t ctx) = 0;  // slot 3: the host's Dear ImGui context
};
