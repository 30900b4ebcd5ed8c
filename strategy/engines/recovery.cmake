# The recovery run and the binding helpers that both engines share.
target_sources(zizer_core PRIVATE ${CMAKE_CURRENT_LIST_DIR}/recovery.cpp)
if(TARGET Zizer_By_Ovellio)
  target_sources(Zizer_By_Ovellio PRIVATE ${CMAKE_CURRENT_LIST_DIR}/engine_py.cpp)
  target_sources(zizer_settings_py INTERFACE ${CMAKE_CURRENT_LIST_DIR}/engine_settings_py.cpp)
endif()
if(ZIZER_BUILD_TESTS)
  zizer_add_gtest(recovery_test recovery_test.cpp LINK zizer_core)
endif()
