#include <imgui.h>
#include <imgui_impl_sdlrenderer.h>

#include "sandbox/SettingsWindow.h"
#include "sandbox/view/Rendering.h"

namespace sandbox {

namespace {

// The backend keeps its state in the current context's IO, so every call runs in the window's.
class InContext {
public:
    explicit InContext(ImGuiContext* context) : previous_(ImGui::GetCurrentContext()) {
        ImGui::SetCurrentContext(context);
    }
    ~InContext() { ImGui::SetCurrentContext(previous_); }
    InContext(const InContext&) = delete;
    InContext& operator=(const InContext&) = delete;

private:
    ImGuiContext* previous_;
};

}  // namespace

PageRenderer::PageRenderer(SDL_Renderer* renderer, SettingsWindow& window) : window_(window) {
    InContext in(window_.context());
    ImGui_ImplSDLRenderer_Init(renderer);
    ImGui_ImplSDLRenderer_NewFrame();  // the font texture, which frames name from now on
}

PageRenderer::~PageRenderer() {
    InContext in(window_.context());
    ImGui_ImplSDLRenderer_Shutdown();
}

void PageRenderer::DrawLastFrame() {
    InContext in(window_.context());
    if (ImDrawData* frame = ImGui::GetDrawData()) ImGui_ImplSDLRenderer_RenderDrawData(frame);
}

}  // namespace sandbox
