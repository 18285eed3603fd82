# What the Windows build needs beyond the shared project: the resource compiler for the module's
# version resource, and GoogleTest compiled for the target, since Debian ships it for Linux only.
enable_language(RC)

if(HALVAREN_BUILD_TESTS)
  set(HALVAREN_GOOGLETEST_SOURCE_DIR /usr/src/googletest CACHE PATH "GoogleTest sources")
  set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
  add_subdirectory(${HALVAREN_GOOGLETEST_SOURCE_DIR} ${CMAKE_BINARY_DIR}/_deps/googletest
                   EXCLUDE_FROM_ALL SYSTEM)
  # find_package(GTest) in the test suites then takes the targets just made (GTest::gtest, ...).
  set(GTest_DIR ${CMAKE_CURRENT_LIST_DIR}/gtest-from-source CACHE PATH "" FORCE)
endif()
