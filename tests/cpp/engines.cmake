# The shared recovery run, then each engine's own rules (listed beside their tests).
add_executable(engines_recovery_test ${CMAKE_CURRENT_LIST_DIR}/engines_recovery_test.cpp)
target_link_libraries(engines_recovery_test PRIVATE zizer_core GTest::gtest_main)
gtest_discover_tests(engines_recovery_test)
include(${CMAKE_CURRENT_LIST_DIR}/engines_nine_streets.cmake OPTIONAL)
