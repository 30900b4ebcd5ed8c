# The C++ unit tests (GoogleTest): each core keeps its tests beside its
# sources and registers them in its own CMake file with zizer_add_gtest.
find_package(GTest REQUIRED)
include(GoogleTest)

# zizer_add_gtest(NAME SOURCE... LINK LIBRARY...): the test program NAME built
# from the sources (paths from the folder of the calling CMake file) and
# linked with the libraries and GoogleTest's main; each of its cases is a
# CTest test of its own.
function(zizer_add_gtest name)
  cmake_parse_arguments(PARSE_ARGV 1 arg "" "" "LINK")
  list(TRANSFORM arg_UNPARSED_ARGUMENTS PREPEND "${CMAKE_CURRENT_LIST_DIR}/")
  add_executable(${name} ${arg_UNPARSED_ARGUMENTS})
  target_link_libraries(${name} PRIVATE ${arg_LINK} GTest::gtest_main)
  gtest_discover_tests(${name})
endfunction()
