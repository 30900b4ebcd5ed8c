# The ceiling's solver, its table of the casino and its player.
add_executable(ceiling_test ${CMAKE_CURRENT_LIST_DIR}/ceiling_test.cpp)
target_link_libraries(ceiling_test PRIVATE ceiling_core GTest::gtest_main)
gtest_discover_tests(ceiling_test)
