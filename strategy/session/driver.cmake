target_sources(zizer_core PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/driver.cpp
  ${CMAKE_CURRENT_LIST_DIR}/handover.cpp)
if(TARGET Zizer_By_Ovellio)
  target_sources(Zizer_By_Ovellio PRIVATE ${CMAKE_CURRENT_LIST_DIR}/strategy_py.cpp)
  target_sources(zizer_settings_py INTERFACE ${CMAKE_CURRENT_LIST_DIR}/driver_settings_py.cpp)
endif()
if(ZIZER_BUILD_TESTS)
  zizer_add_gtest(session_test session_test.cpp LINK zizer_core)
endif()
