/*
 * Paints the settings window's latest ImGui frame through an SDL renderer. The backend keeps its
 * state in the current ImGui context, so construction, drawing and destruction each enter the
 * window's context first.
 */
#include <imgui.h>
#include <imgui_impl_sdlrenderer.h>

#include "sandbox/host/ImGuiContextScope.h"
#include "sandbox/host/SettingsWindow.h"
#include "sandbox/view/Rendering.h"

namespace sandbox {

PageRenderer::PageRenderer(SDL_Renderer* renderer, SettingsWindow& window) : window_(window) {
    ImGuiContextScope in(window_.context());
    ImGui_ImplSDLRenderer_Init(renderer);
    ImGui_ImplSDLRenderer_NewFrame();  // the font texture, which frames name from now on
}

PageRenderer::~PageRenderer() {
    ImGuiContextScope in(window_.context());
    ImGui_ImplSDLRenderer_Shutdown();
}

void PageRenderer::DrawLastFrame() {
    ImGuiContextScope in(window_.context());
    // There is no draw data before a first rendered frame; nothing is painted then.
    if (ImDrawData* frame = ImGui::GetDrawData()) ImGui_ImplSDLRenderer_RenderDrawData(frame);
}

}  // namespace sandbox
