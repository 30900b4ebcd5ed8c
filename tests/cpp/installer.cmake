# The installer's text core: lines, insertion, removal, the per-file plan.
add_executable(installer_core_test ${CMAKE_CURRENT_LIST_DIR}/installer_test.cpp)
target_link_libraries(installer_core_test PRIVATE installer_core GTest::gtest_main)
gtest_discover_tests(installer_core_test)
