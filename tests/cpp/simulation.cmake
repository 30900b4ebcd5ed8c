# The simulator core against its literal rules.
add_executable(simulation_core_test ${CMAKE_CURRENT_LIST_DIR}/simulation_test.cpp)
target_link_libraries(simulation_core_test PRIVATE zizer_core GTest::gtest_main)
gtest_discover_tests(simulation_core_test)
