#pragma once
// One Dear ImGui context made current for a scope, the one before restored after it. The sandbox
// holds several (the settings window's, the desktop window's) and a script line may leave any of
// them current, so every use of one goes through this.
#include <imgui.h>

namespace sandbox {

class ImGuiContextScope {
public:
    explicit ImGuiContextScope(ImGuiContext* context) : previous_(ImGui::GetCurrentContext()) {
        ImGui::SetCurrentContext(context);
    }
    ~ImGuiContextScope() { ImGui::SetCurrentContext(previous_); }
    ImGuiContextScope(const ImGuiContextScope&) = delete;
    ImGuiContextScope& operator=(const ImGuiContextScope&) = delete;

private:
    ImGuiContext* previous_;
};

}  // namespace sandbox
