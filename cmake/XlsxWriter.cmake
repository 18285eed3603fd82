# libxlsxwriter, which writes the journal's spreadsheet export, as the target halvaren_xlsxwriter.
# Linux: Debian's libxlsxwriter-dev. The cross build has no system package to link: it compiles
# the same release from Debian's source package, which scripts/build-windows.sh fetches outside
# the source tree (scripts/fetch-debian-source.sh), against the zlib of Debian's
# libz-mingw-w64-dev, both linked in whole like the C++ runtime.
add_library(halvaren_xlsxwriter INTERFACE)
add_library(halvaren_zlib INTERFACE)  # what it compresses with; the tests read workbooks with it
if(WIN32)
  enable_language(C)
  set(HALVAREN_XLSXWRITER_VERSION "1.1.4" CACHE STRING "Debian source version of libxlsxwriter")
  set(HALVAREN_XLSXWRITER_SOURCE_DIR
      "${CMAKE_BINARY_DIR}/_deps/libxlsxwriter-${HALVAREN_XLSXWRITER_VERSION}"
      CACHE PATH "Unpacked Debian source package of libxlsxwriter")
  set(xlsxwriter ${HALVAREN_XLSXWRITER_SOURCE_DIR})
  if(NOT EXISTS "${xlsxwriter}/src/workbook.c")
    message(FATAL_ERROR "libxlsxwriter sources not found in ${xlsxwriter}; "
                        "scripts/build-windows.sh fetches them with apt-get source.")
  endif()
  find_library(HALVAREN_MINGW_ZLIB NAMES libz.a z REQUIRED)
  file(GLOB xlsxwriter_sources ${xlsxwriter}/src/*.c)
  # Its own zip writer, temporary files and MD5, as upstream builds it without system packages;
  # and its locale-independent number printing.
  # The number printer reads past the end of its table of powers of ten when a number has more
  # than nine digits after the point, as every date-time cell has. The copy compiled here takes
  # that power from a table long enough for any double (as RapidJSON's Grisu2, which it follows,
  # does), and the configure stops if a new release no longer has the line mended.
  file(READ ${xlsxwriter}/third_party/dtoa/emyg_dtoa.c dtoa_source)
  set(dtoa_out_of_bounds "wp_w.f * kPow10[-kappa]")
  string(FIND "${dtoa_source}" "${dtoa_out_of_bounds}" dtoa_at)
  if(dtoa_at EQUAL -1)
    message(FATAL_ERROR "${xlsxwriter}/third_party/dtoa/emyg_dtoa.c no longer reads "
                        "\"${dtoa_out_of_bounds}\": look again at the mend in ${CMAKE_CURRENT_LIST_FILE}")
  endif()
  string(REPLACE "${dtoa_out_of_bounds}" "wp_w.f * halvaren_pow10_64(-kappa)"
         dtoa_source "${dtoa_source}")
  file(READ ${CMAKE_CURRENT_LIST_DIR}/XlsxWriterDtoaPow10.h dtoa_pow10)
  file(CONFIGURE OUTPUT ${CMAKE_BINARY_DIR}/generated/emyg_dtoa.c
       CONTENT "${dtoa_pow10}${dtoa_source}" @ONLY)
  add_library(halvaren_xlsxwriter_sources STATIC ${xlsxwriter_sources}
    ${xlsxwriter}/third_party/minizip/ioapi.c
    ${xlsxwriter}/third_party/minizip/zip.c
    ${xlsxwriter}/third_party/tmpfileplus/tmpfileplus.c
    ${xlsxwriter}/third_party/md5/md5.c
    ${CMAKE_BINARY_DIR}/generated/emyg_dtoa.c)
  target_include_directories(halvaren_xlsxwriter_sources PRIVATE ${xlsxwriter}/third_party/dtoa)
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS
               ${xlsxwriter}/third_party/dtoa/emyg_dtoa.c ${CMAKE_CURRENT_LIST_DIR}/XlsxWriterDtoaPow10.h)
  target_compile_definitions(halvaren_xlsxwriter_sources PUBLIC USE_DTOA_LIBRARY)
  # Third-party code: its warnings are not ours.
  target_compile_options(halvaren_xlsxwriter_sources PRIVATE -w)
  target_include_directories(halvaren_xlsxwriter_sources SYSTEM PUBLIC ${xlsxwriter}/include)
  target_link_libraries(halvaren_zlib INTERFACE ${HALVAREN_MINGW_ZLIB})
  target_link_libraries(halvaren_xlsxwriter_sources PUBLIC halvaren_zlib)
  target_link_libraries(halvaren_xlsxwriter INTERFACE halvaren_xlsxwriter_sources)
else()
  find_package(PkgConfig REQUIRED)
  pkg_check_modules(XLSXWRITER REQUIRED IMPORTED_TARGET xlsxwriter)
  target_link_libraries(halvaren_xlsxwriter INTERFACE PkgConfig::XLSXWRITER)
  find_package(ZLIB REQUIRED)
  target_link_libraries(halvaren_zlib INTERFACE ZLIB::ZLIB)
endif()
