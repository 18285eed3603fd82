# The sandbox's window (--window, sandbox/view/). The real-time game and the console build
# everywhere; the window itself where the pictures' renderer is built (Linux with SDL2), with
# Dear ImGui's SDL2 platform backend, which Debian's libimgui ships. Elsewhere --window says why
# there is no window.
target_sources(halvaren_sandbox_view PRIVATE
  sandbox/view/RealTimePlay.cpp sandbox/view/WindowConsole.cpp)
if(HALVAREN_PICTURES)
  target_sources(halvaren_sandbox_view PRIVATE sandbox/view/SandboxWindow.cpp)
  target_compile_definitions(halvaren_sandbox_view PUBLIC HALVAREN_WINDOW=1)
else()
  target_sources(halvaren_sandbox_view PRIVATE sandbox/view/WindowUnavailable.cpp)
endif()
