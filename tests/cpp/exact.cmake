add_executable(exact_core_test ${CMAKE_CURRENT_LIST_DIR}/exact_test.cpp)
target_link_libraries(exact_core_test PRIVATE exact_core GTest::gtest_main)
gtest_discover_tests(exact_core_test)
