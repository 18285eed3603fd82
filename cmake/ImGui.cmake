if(WIN32)
  # The cross build has no system package to link: it compiles the same Dear ImGui release from
  # Debian's source package, which scripts/build-windows.sh fetches outside the source tree.
  include(${CMAKE_CURRENT_LIST_DIR}/ImGuiFromSource.cmake)
else()
  # Dear ImGui from the system package (Debian's libimgui-dev, a static library that needs stb).
  find_package(PkgConfig REQUIRED)
  pkg_check_modules(IMGUI REQUIRED IMPORTED_TARGET imgui)
  add_library(halvaren_imgui INTERFACE)
  # Included as a system header: its own warnings are not ours.
  target_include_directories(halvaren_imgui SYSTEM INTERFACE ${IMGUI_INCLUDE_DIRS})
  target_link_libraries(halvaren_imgui INTERFACE ${IMGUI_LINK_LIBRARIES} stb)
endif()

# The module carries its own copy of Dear ImGui, like every plugin of the host, and keeps that
# copy's symbols to itself so it never mixes with the host's copy.
function(halvaren_private_imgui target)
  target_link_options(${target} PRIVATE -Wl,--exclude-libs,ALL -Wl,--no-undefined)
endfunction()
