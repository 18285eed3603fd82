# The sandbox's pictures of the frame and the settings page (sandbox/view/): SDL2's software
# renderer, SDL2_ttf with a DejaVu font, and Dear ImGui's SDL_Renderer backend. Debian ships that
# backend only in Dear ImGui's source package, of the release libimgui-dev is built from;
# scripts/dev.sh fetches it into the build folder. Where any of it is missing (always in the
# Windows build, since SDL2 is not packaged for MinGW) the sandbox writes no pictures and says so.
set(HALVAREN_PICTURES OFF)
if(NOT WIN32)
  pkg_check_modules(HALVAREN_SDL2 IMPORTED_TARGET sdl2 SDL2_ttf)
  find_file(HALVAREN_OVERLAY_FONT DejaVuSans-Bold.ttf
            PATHS /usr/share/fonts/truetype/dejavu NO_DEFAULT_PATH)
  set(HALVAREN_IMGUI_SOURCE_DIR "" CACHE PATH "Unpacked Debian source package of Dear ImGui")
  file(GLOB HALVAREN_FETCHED_IMGUI_BACKENDS ${CMAKE_BINARY_DIR}/_deps/imgui-*/backends)
  find_file(HALVAREN_IMGUI_SDLRENDERER_SOURCE imgui_impl_sdlrenderer.cpp
            PATHS ${HALVAREN_IMGUI_SOURCE_DIR}/backends ${HALVAREN_FETCHED_IMGUI_BACKENDS}
            NO_DEFAULT_PATH)
  if(HALVAREN_SDL2_FOUND AND HALVAREN_OVERLAY_FONT AND HALVAREN_IMGUI_SDLRENDERER_SOURCE)
    set(HALVAREN_PICTURES ON)
  else()
    message(WARNING "The sandbox writes no pictures: it needs libsdl2-dev, libsdl2-ttf-dev, "
                    "fonts-dejavu-core and Dear ImGui's sources (scripts/dev.sh setup)")
  endif()
endif()

if(HALVAREN_PICTURES)
  add_library(halvaren_imgui_sdlrenderer STATIC ${HALVAREN_IMGUI_SDLRENDERER_SOURCE})
  target_compile_options(halvaren_imgui_sdlrenderer PRIVATE -w)  # third-party code
  get_filename_component(HALVAREN_IMGUI_BACKENDS_DIR ${HALVAREN_IMGUI_SDLRENDERER_SOURCE} DIRECTORY)
  target_include_directories(halvaren_imgui_sdlrenderer SYSTEM PUBLIC ${HALVAREN_IMGUI_BACKENDS_DIR})
  target_link_libraries(halvaren_imgui_sdlrenderer PUBLIC halvaren_imgui PkgConfig::HALVAREN_SDL2)

  target_sources(halvaren_sandbox_view PRIVATE
    sandbox/view/Pictures.cpp sandbox/view/PictureSurface.cpp sandbox/view/FrameRenderer.cpp
    sandbox/view/GameBackdrop.cpp sandbox/view/PageRenderer.cpp)
  set_source_files_properties(sandbox/view/FrameRenderer.cpp PROPERTIES
    COMPILE_DEFINITIONS "HALVAREN_OVERLAY_FONT=\"${HALVAREN_OVERLAY_FONT}\"")
  target_link_libraries(halvaren_sandbox_view PUBLIC halvaren_imgui_sdlrenderer)
  target_compile_definitions(halvaren_sandbox_view PUBLIC HALVAREN_PICTURES=1)

  # scripts/dev.sh pictures --check: the committed pictures against what the code draws now.
  target_sources(halvaren_sandbox_view PRIVATE sandbox/view/PictureComparison.cpp)
  add_executable(halvaren-picture-check sandbox/view/picture_check_main.cpp)
  target_link_libraries(halvaren-picture-check PRIVATE halvaren_sandbox_view)
  target_compile_options(halvaren-picture-check PRIVATE ${HALVAREN_WARNINGS})
  set_target_properties(halvaren-picture-check PROPERTIES
    RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR})
else()
  target_sources(halvaren_sandbox_view PRIVATE sandbox/view/NoPictures.cpp)
endif()
