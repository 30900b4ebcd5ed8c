add_executable(session_core_test ${CMAKE_CURRENT_LIST_DIR}/session_test.cpp)
target_link_libraries(session_core_test PRIVATE zizer_core GTest::gtest_main)
gtest_discover_tests(session_core_test)
