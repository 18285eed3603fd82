# Dear ImGui built from Debian's source package of the release that libimgui-dev ships, with the
# same files in the library as Debian's build (the core, the demo and the std::string helpers).
# stb comes from the same source: Dear ImGui's own copies of stb_rect_pack and stb_truetype.
set(HALVAREN_IMGUI_VERSION "1.86+ds" CACHE STRING "Debian source version of Dear ImGui")
set(HALVAREN_IMGUI_SOURCE_DIR "${CMAKE_BINARY_DIR}/_deps/imgui-${HALVAREN_IMGUI_VERSION}"
    CACHE PATH "Unpacked Debian source package of Dear ImGui")

if(NOT EXISTS "${HALVAREN_IMGUI_SOURCE_DIR}/imgui.cpp")
  message(FATAL_ERROR "Dear ImGui sources not found in ${HALVAREN_IMGUI_SOURCE_DIR}; "
                      "scripts/build-windows.sh fetches them with apt-get source.")
endif()

add_library(halvaren_imgui_sources STATIC
  ${HALVAREN_IMGUI_SOURCE_DIR}/imgui.cpp
  ${HALVAREN_IMGUI_SOURCE_DIR}/imgui_demo.cpp
  ${HALVAREN_IMGUI_SOURCE_DIR}/imgui_draw.cpp
  ${HALVAREN_IMGUI_SOURCE_DIR}/imgui_tables.cpp
  ${HALVAREN_IMGUI_SOURCE_DIR}/imgui_widgets.cpp
  ${HALVAREN_IMGUI_SOURCE_DIR}/misc/cpp/imgui_stdlib.cpp)
# Third-party code: its warnings are not ours (GCC's C++20 mode warns on its enum arithmetic).
target_compile_options(halvaren_imgui_sources PRIVATE -w)
# Debian installs every header in one folder; both folders give the same include names.
target_include_directories(halvaren_imgui_sources SYSTEM PUBLIC
  ${HALVAREN_IMGUI_SOURCE_DIR} ${HALVAREN_IMGUI_SOURCE_DIR}/misc/cpp)

add_library(halvaren_imgui INTERFACE)
target_link_libraries(halvaren_imgui INTERFACE halvaren_imgui_sources)
