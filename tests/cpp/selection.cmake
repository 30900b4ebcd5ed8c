add_executable(selection_test ${CMAKE_CURRENT_LIST_DIR}/selection_test.cpp)
target_link_libraries(selection_test PRIVATE zizer_core GTest::gtest_main)
gtest_discover_tests(selection_test)
