# The Windows build compiles GoogleTest from source (cmake/Windows.cmake); its targets
# GTest::gtest, GTest::gtest_main and GTest::gmock already exist when the suites look for them.
if(NOT TARGET GTest::gtest)
  set(GTest_FOUND FALSE)
  set(GTest_NOT_FOUND_MESSAGE "GoogleTest must be added from source before the suites")
endif()
