# The simulated casino's core, and the backtest's books, statistics and worker threads, beside their tests.
add_executable(casino_test ${CMAKE_CURRENT_LIST_DIR}/casino_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/seeding_test.cpp)
target_link_libraries(casino_test PRIVATE casino_core GTest::gtest_main)
gtest_discover_tests(casino_test)

add_executable(backtest_test ${CMAKE_CURRENT_LIST_DIR}/backtest_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/statistics_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/workers_test.cpp)
target_link_libraries(backtest_test PRIVATE backtest_core GTest::gtest_main)
gtest_discover_tests(backtest_test)
