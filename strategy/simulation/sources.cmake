target_sources(zizer_core PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/model.cpp
  ${CMAKE_CURRENT_LIST_DIR}/simulator.cpp
  ${CMAKE_CURRENT_LIST_DIR}/sizing.cpp)
if(TARGET Zizer_By_Ovellio)
  target_sources(Zizer_By_Ovellio PRIVATE ${CMAKE_CURRENT_LIST_DIR}/simulation_py.cpp)
endif()
if(ZIZER_BUILD_TESTS)
  # The simulator core against its literal rules (simulation_reference.hpp).
  zizer_add_gtest(simulation_test simulation_test.cpp LINK zizer_core)
endif()
